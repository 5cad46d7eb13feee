#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

enum class LightType : std::uint8_t { Spot, Directional, Point };
enum class LightShadows : std::uint8_t { None, Hard, Soft };

// A light of the scene. The render pipeline takes the first enabled directional light as the
// main light and, when it casts shadows, draws the depth of the meshes the camera sees from it
// into the main-light shadow map. Transforms here have no rotation, so a light says where it
// shines with a direction of its own.
class Light : public Behaviour {
 public:
  ~Light() override;

  LightType type = LightType::Directional;
  // The way the light travels, in world space (cameras look along +z). Need not be unit length;
  // a zero or non-finite direction is taken as straight ahead, (0, 0, 1).
  Vector3 direction{0, 0, 1};
  LightShadows shadows = LightShadows::None;
  // How dark a shadow is, 0 ... 1.
  float shadowStrength = 1;
  Color color{1, 1, 1, 1};
  // A multiplier of color, 0 or more.
  float intensity = 1;

  // `direction` made unit length, or (0, 0, 1) when it has none.
  Vector3 NormalizedDirection() const noexcept;

  // Enabled lights on active objects, in the order they were enabled.
  static const std::vector<Light*>& allLights() noexcept;
  // The first enabled directional light, or null.
  static Light* MainLight() noexcept;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
