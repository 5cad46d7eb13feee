#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the widget components for scenes and templates (MeshConbine has no fields of its
// own). A curve is written as a list of keys, each [time, value] (flat tangents) or
// [time, value, inTangent, outTangent], at most 256 keys with distinct finite times.
void RegisterWidgetComponents(engine::ComponentRegistry& registry);
