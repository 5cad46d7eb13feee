/*
 * Gives scripts the engine's lights, the names of their types and shadow modes, and the render
 * settings. Type and shadow mode cross into Lua as text: a getter turns the enum value into its
 * name, and the setter looks the name up in the same table. The constants from RegisterLightEnums
 * are those same texts, so a script may assign LightType.Point or "Point". Render settings are
 * static properties and need no light object.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine/color.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/render_settings.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/name_constants.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

// Spelled again in RegisterLightEnums: a name changed in only one of the two places would give
// scripts a constant that the type setter does not find here.
constexpr std::array<std::string_view, 3> kLightTypes{"Spot", "Directional", "Point"};
constexpr std::array<std::string_view, 3> kShadows{"None", "Hard", "Soft"};

}  // namespace

void RegisterLightEnums(Registry& registry) {
  // Static because NameConstants registers the address of each string; local arrays would leave
  // the registry with dangling pointers once this function returns.
  static const std::array<std::string, 3> types{"Spot", "Directional", "Point"};
  static const std::array<std::string, 3> shadows{"None", "Hard", "Soft"};
  NameConstants(ClassBinding<LightTypeNames>(registry, "LightType"), types);
  NameConstants(ClassBinding<LightShadowsNames>(registry, "LightShadows"), shadows);
}

// Types and shadow modes by name ("Directional", "Soft"); numbers a script writes are kept to
// the ranges documents allow, so a light never holds a value the pipeline would refuse.
void RegisterLight(Registry& registry) {
  using engine::Light;
  ClassBinding<Light, engine::Behaviour>(registry, "Light")
      .Note(
          "A light shines along its own direction (world space), not along its object's "
          "rotation. The first enabled directional light is the main light whose shadows the "
          "pipeline draws.")
      .Property(
          "type", [](const Light& light) { return EnumName(kLightTypes, light.type); },
          [](Light& light, const std::string& name) {
            light.type = EnumFromName<engine::LightType>(kLightTypes, name, "light type");
          })
      .Property(
          "shadows", [](const Light& light) { return EnumName(kShadows, light.shadows); },
          [](Light& light, const std::string& name) {
            light.shadows = EnumFromName<engine::LightShadows>(kShadows, name, "shadow mode");
          })
      .Property(
          "shadowStrength", [](const Light& light) { return light.shadowStrength; },
          [](Light& light, float strength) {
            // NaN is handled first because std::clamp would pass it through, its comparisons all
            // being false. So 1.7 becomes 1, -0.2 becomes 0 and NaN becomes full strength.
            light.shadowStrength = std::isnan(strength) ? 1.0F : std::clamp(strength, 0.0F, 1.0F);
          })
      .Field("color", &Light::color)
      .Property(
          "intensity", [](const Light& light) { return light.intensity; },
          [](Light& light, float intensity) {
            // Written as a test for greater than zero so that NaN, like a negative number, ends as
            // 0; infinity is cut to 1e6.
            light.intensity = intensity > 0 ? std::min(intensity, 1e6F) : 0.0F;
          })
      .Field("direction", &Light::direction);
}

void RegisterRenderSettings(Registry& registry) {
  using engine::RenderSettings;
  // Getter and setter pairs are bound directly, so nothing is clamped at this level, unlike the
  // light's numbers above.
  ClassBinding<RenderSettings>(registry, "RenderSettings")
      .Note(
          "The pipeline's passes draw unlit: ambient light, fog and the skybox are kept for "
          "scripts and materials to read, not shaded by. fogDensity is kept within 0 ... 1.")
      .StaticProperty("ambientLight", &RenderSettings::ambientLight,
                      &RenderSettings::set_ambientLight)
      .StaticProperty("fog", &RenderSettings::fog, &RenderSettings::set_fog)
      .StaticProperty("fogColor", &RenderSettings::fogColor, &RenderSettings::set_fogColor)
      .StaticProperty("fogDensity", &RenderSettings::fogDensity, &RenderSettings::set_fogDensity)
      .StaticProperty("skybox", &RenderSettings::skybox, &RenderSettings::set_skybox);
}

}  // namespace lua
