#pragma once

namespace engine {

class ComponentRegistry;

// Registers Camera for documents: "clearFlags" ("SolidColor", "Depth", "Nothing"),
// "backgroundColor" ([r, g, b, a] in 0 ... 1), "cullingMask" (a 32-bit mask) and "depth"; and
// Light: "type" ("Directional", "Point", "Spot"), "direction" ([x, y, z], finite), "shadows"
// ("None", "Hard", "Soft"), "shadowStrength" (0 ... 1), "color" ([r, g, b, a]) and "intensity" (0
// or more).
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
