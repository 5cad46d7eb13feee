#pragma once

#include "platform/engine/transform.hpp"
#include "platform/engine/vector3.hpp"

// The "local position" the widgets move. Under a canvas an element is placed by its rect
// transform, so there the local position is its anchored position (x, y) with the transform's z;
// elsewhere it is the transform's own local position.
engine::Vector3 WidgetLocalPosition(const engine::Transform& transform);
void SetWidgetLocalPosition(engine::Transform& transform, engine::Vector3 value);
// A world position (screen pixels for interface elements) in the space above: that of the
// transform's parent.
engine::Vector3 WorldToWidgetLocal(const engine::Transform& transform, engine::Vector3 world);
