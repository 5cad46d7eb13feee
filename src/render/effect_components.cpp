/*
 * Ties the names used in component data to members of three component classes, so that the
 * registry can fill them in. Every field is bound by a plain member pointer except startPos, which
 * needs its own parser because it arrives as an array of two numbers.
 */
#include "render/effect_components.hpp"

#include <stdexcept>

#include "platform/engine/component_registry.hpp"
#include "render/bloom_controller.hpp"
#include "render/test_copy_opaque_color_reature.hpp"
#include "render/wave_distortion_controller.hpp"

namespace effects {

void RegisterEffectComponents(engine::ComponentRegistry& registry) {
  registry.Register<BloomController>("BloomController")
      .Field("useBloom", &BloomController::useBloom)
      .Field("bloomThreshold", &BloomController::bloomThreshold)
      .Field("bloomIntensity", &BloomController::bloomIntensity);
  registry.Register<WaveDistortionController>("WaveDistortionController")
      .Field("effectEnabled", &WaveDistortionController::effectEnabled)
      .Field("isFlexible", &WaveDistortionController::isFlexible)
      .Field("factor", &WaveDistortionController::factor)
      .Field("disappear", &WaveDistortionController::disappear)
      .Field("startPos",
             [](WaveDistortionController& c, const nlohmann::json& value) {
               // The order matters: the elements are looked at only once the value is known to be
               // an array of exactly two. [3, 4] passes, while [3] and [3, "a"] throw before
               // startPos is written, so it keeps its earlier value.
               if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
                   !value[1].is_number()) {
                 throw std::invalid_argument("startPos is not [x, y]");
               }
               c.startPos = {value[0].get<float>(), value[1].get<float>()};
             })
      .Field("waveLength", &WaveDistortionController::waveLength)
      .Field("strength", &WaveDistortionController::strength)
      .Field("ringNum", &WaveDistortionController::ringNum);
  registry.Register<TestCopyOpaqueColorReature>("TestCopyOpaqueColorReature")
      .Field("Bake", &TestCopyOpaqueColorReature::Bake);
}

}  // namespace effects
