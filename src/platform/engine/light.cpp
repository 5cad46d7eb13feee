/*
 * Keeps one process-wide list of enabled lights, which the enable and disable hooks maintain and
 * the main-light lookup searches from the front.
 */
#include "platform/engine/light.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Main thread only, like every behaviour hook that changes it.
std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}

}  // namespace

// Covers a light destroyed while still listed; erasing one already removed does nothing.
Light::~Light() { std::erase(Enabled(), this); }

Vector3 Light::NormalizedDirection() const noexcept {
  // Squares of large floats overflow in float but fit in double, so only non-finite components
  // give a non-finite length. (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
  const double x = direction.x;
  const double y = direction.y;
  const double z = direction.z;
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!std::isfinite(length) || length < 1e-12) return {0, 0, 1};
  return {static_cast<float>(x / length), static_cast<float>(y / length),
          static_cast<float>(z / length)};
}

const std::vector<Light*>& Light::allLights() noexcept { return Enabled(); }

Light* Light::MainLight() noexcept {
  for (Light* light : Enabled()) {
    if (light->type == LightType::Directional) return light;
  }
  return nullptr;
}

void Light::OnEnable() {
  auto& lights = Enabled();
  // A repeated enable keeps the light's place, which matters because the first directional light
  // wins.
  if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() { std::erase(Enabled(), this); }

}  // namespace engine
