#pragma once

#include <array>

#include "platform/engine/component.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// The placement of an interface element inside its parent's rectangle. Anchors, the pivot and
// the anchored position are measured from the parent rectangle's lower-left corner, y up:
// anchors and pivot as fractions of the parent's size, the anchored position (the pivot's offset
// from the point the anchors give it) and the size delta (what is added to the anchored size) in
// canvas units. The object's Transform still holds the hierarchy and a local scale about the
// pivot; its local position is not used.
//
// An object under a canvas that has no RectTransform fills its parent's rectangle. A root canvas
// fills the screen: its rectangle is the screen size divided by the canvas's scale factor, and
// world coordinates are screen pixels from the lower-left corner.
class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin{0.5F, 0.5F};
  Vector2 anchorMax{0.5F, 0.5F};
  Vector2 pivot{0.5F, 0.5F};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0F, 100.0F};

  // This rectangle in its own units, measured from the pivot: x and y are the lower-left
  // corner's offset from it.
  Rect rect() const;
  // The corners lower-left, upper-left, upper-right, lower-right: in its own units, and in
  // screen pixels (at the current device screen size).
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  // Makes the size along the axis `size` whatever the anchors are, by changing the size delta.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

 private:
  Vector2 ParentSize() const;
};

}  // namespace engine
