/*
 * Keeps one process-wide set of render settings behind static accessors. Each getter returns a
 * copy of the value, or a shared pointer for the skybox, so callers change the state only through
 * the setters.
 */
#include "platform/engine/render_settings.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/material.hpp"

namespace engine {
namespace {

struct State {
  Color ambientLight{0.212F, 0.227F, 0.259F, 1};
  bool fog = false;
  Color fogColor{0.5F, 0.5F, 0.5F, 1};
  float fogDensity = 0.01F;
  std::shared_ptr<Material> skybox;
};

// Main thread only, like everything the pipeline reads while it draws.
State& Current() {
  // Built with the defaults above on first use, so it does not depend on the order in which other
  // statics are initialised.
  static State state;
  return state;
}

}  // namespace

Color RenderSettings::ambientLight() { return Current().ambientLight; }
void RenderSettings::set_ambientLight(Color color) { Current().ambientLight = color; }
bool RenderSettings::fog() { return Current().fog; }
void RenderSettings::set_fog(bool on) { Current().fog = on; }
Color RenderSettings::fogColor() { return Current().fogColor; }
void RenderSettings::set_fogColor(Color color) { Current().fogColor = color; }
float RenderSettings::fogDensity() { return Current().fogDensity; }

void RenderSettings::set_fogDensity(float density) {
  // The clamp would let NaN through, since its comparisons with NaN are false.
  if (std::isnan(density)) throw std::invalid_argument("fogDensity is a number");
  Current().fogDensity = std::clamp(density, 0.0F, 1.0F);
}

std::shared_ptr<Material> RenderSettings::skybox() { return Current().skybox; }
void RenderSettings::set_skybox(std::shared_ptr<Material> material) {
  Current().skybox = std::move(material);
}

// Assigning a fresh state also drops this state's share in the skybox material.
void RenderSettings::Reset() { Current() = State{}; }

}  // namespace engine
