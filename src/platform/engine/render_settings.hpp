#pragma once

#include <memory>

#include "platform/engine/color.hpp"

namespace engine {

class Material;

// The render state of the whole application: ambient light, fog and the skybox material. The
// pipeline's passes draw unlit, so they keep these for whoever reads them (scripts, materials)
// without shading by them.
class RenderSettings {
 public:
  static Color ambientLight();
  static void set_ambientLight(Color color);
  static bool fog();
  static void set_fog(bool on);
  static Color fogColor();
  static void set_fogColor(Color color);
  // Exponential fog density, kept within 0 ... 1 (a value outside is clamped, not a number
  // is refused).
  static float fogDensity();
  static void set_fogDensity(float density);
  static std::shared_ptr<Material> skybox();
  static void set_skybox(std::shared_ptr<Material> material);

  // Back to the defaults, for a fresh start.
  static void Reset();
};

}  // namespace engine
