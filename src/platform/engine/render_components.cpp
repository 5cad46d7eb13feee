/*
 * Binds the JSON fields of cameras and lights to their components and checks the values on the way
 * in. A value that fails a check here throws, and each setter lambda assigns only after its checks
 * have passed, so the component keeps what it had in that field. The two helpers hold the checks
 * that several fields share: finite numbers and names from a fixed list.
 */
#include "platform/engine/render_components.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/camera.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/light.hpp"

namespace engine {
namespace {

// A JSON number can be valid and still not fit a float: 1e39 becomes infinity in the conversion
// and is refused here.
float Finite(const nlohmann::json& value) {
  const auto number = value.get<float>();
  if (!std::isfinite(number)) throw std::invalid_argument("a finite number is needed");
  return number;
}

// Looks a string up in a short table of names, by exact and case-sensitive match. A value that is
// not a string ends in the same exception as an unknown name, with `what` as its message.
template <class E, std::size_t N>
E Named(const nlohmann::json& value, const std::array<std::pair<const char*, E>, N>& names,
        const char* what) {
  if (value.is_string()) {
    const auto text = value.get<std::string>();
    for (const auto& [name, e] : names) {
      if (text == name) return e;
    }
  }
  throw std::invalid_argument(what);
}

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera")
      .Field("clearFlags",
             [](Camera& camera, const nlohmann::json& value) {
               // A value that is not a string already throws here, with the JSON library's own
               // type error instead of the message below.
               const auto text = value.get<std::string>();
               if (text == "SolidColor") {
                 camera.clearFlags = CameraClearFlags::SolidColor;
               } else if (text == "Depth") {
                 camera.clearFlags = CameraClearFlags::Depth;
               } else if (text == "Nothing") {
                 camera.clearFlags = CameraClearFlags::Nothing;
               } else {
                 throw std::invalid_argument("clearFlags is SolidColor, Depth or Nothing");
               }
             })
      .Field("backgroundColor",
             [](Camera& camera, const nlohmann::json& value) {
               if (!value.is_array() || value.size() != 4) {
                 throw std::invalid_argument("backgroundColor is [r, g, b, a]");
               }
               // All four numbers are converted before the assignment, so a bad last one does not
               // leave a half-changed colour.
               camera.backgroundColor = {Finite(value[0]), Finite(value[1]), Finite(value[2]),
                                         Finite(value[3])};
             })
      .Field("cullingMask",
             [](Camera& camera, const nlohmann::json& value) {
               // A mask of 32 layers, written signed (-1: all) or unsigned.
               if (!value.is_number_integer())
                 throw std::invalid_argument("cullingMask is an integer");
               const auto mask = value.get<std::int64_t>();
               // The range joins the signed and the unsigned spelling of 32 bits: -2147483648 up
               // to 4294967295.
               if (mask < INT32_MIN || mask > static_cast<std::int64_t>(UINT32_MAX)) {
                 throw std::invalid_argument("cullingMask is a 32-bit mask");
               }
               // Going through the unsigned type keeps the bit pattern, so -1 and 4294967295 both
               // end as -1, with every layer bit set.
               camera.cullingMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(mask));
             })
      .Field("depth",
             [](Camera& camera, const nlohmann::json& value) { camera.depth = Finite(value); })
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize",
             [](Camera& camera, const nlohmann::json& value) {
               camera.orthographicSize = Finite(value);
             })
      .Field("fieldOfView", [](Camera& camera, const nlohmann::json& value) {
        camera.fieldOfView = Finite(value);
      });
  registry.Register<Light>("Light")
      .Field("type",
             [](Light& light, const nlohmann::json& value) {
               light.type = Named(value,
                                  std::array{std::pair{"Spot", LightType::Spot},
                                             std::pair{"Directional", LightType::Directional},
                                             std::pair{"Point", LightType::Point}},
                                  "type is Directional, Point or Spot");
             })
      .Field("direction",
             [](Light& light, const nlohmann::json& value) {
               if (!value.is_array() || value.size() != 3) {
                 throw std::invalid_argument("direction is [x, y, z]");
               }
               // The vector is stored at the length given, not normalised: [0, 0, 2] stays [0, 0,
               // 2].
               light.direction = {Finite(value[0]), Finite(value[1]), Finite(value[2])};
             })
      .Field("shadows",
             [](Light& light, const nlohmann::json& value) {
               light.shadows = Named(value,
                                     std::array{std::pair{"None", LightShadows::None},
                                                std::pair{"Hard", LightShadows::Hard},
                                                std::pair{"Soft", LightShadows::Soft}},
                                     "shadows is None, Hard or Soft");
             })
      .Field("shadowStrength",
             [](Light& light, const nlohmann::json& value) {
               const float strength = Finite(value);
               // Finite has already refused NaN, which would pass both of these comparisons. The
               // ends 0 and 1 are accepted.
               if (strength < 0 || strength > 1)
                 throw std::invalid_argument("shadowStrength is 0 ... 1");
               light.shadowStrength = strength;
             })
      .Field(
          "color",
          [](Light& light, const nlohmann::json& value) {
            if (!value.is_array() || value.size() != 4) {
              throw std::invalid_argument("color is [r, g, b, a]");
            }
            // Only finiteness is checked, so a component above 1 is kept as written.
            light.color = {Finite(value[0]), Finite(value[1]), Finite(value[2]), Finite(value[3])};
          })
      .Field("intensity", [](Light& light, const nlohmann::json& value) {
        const float intensity = Finite(value);
        // There is no upper limit, and 0 is accepted.
        if (intensity < 0) throw std::invalid_argument("intensity is 0 or more");
        light.intensity = intensity;
      });
}

}  // namespace engine
