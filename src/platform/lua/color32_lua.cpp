#include <cmath>
#include <cstdint>

#include "platform/engine/color.hpp"
#include "platform/engine/texture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Color;
using engine::Color32;

// Held to 0..1 with not-a-number read as 0, so that the conversions to bytes stay defined.
float Unit(float value) { return value > 0 ? (value < 1 ? value : 1) : 0; }
std::uint8_t Byte(float unit) {
  return static_cast<std::uint8_t>(std::lround(Unit(unit) * 255.0F));
}
std::uint8_t Between(std::uint8_t a, std::uint8_t b, float t) {
  return static_cast<std::uint8_t>(static_cast<float>(a) +
                                   (static_cast<float>(b) - static_cast<float>(a)) * t);
}

}  // namespace

void RegisterColor32(Registry& registry) {
  ClassBinding<Color32>(registry, "Color32")
      .Constructor<>()
      .Factory([](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        return Color32{r, g, b, a};
      })
      .Equality()
      .Field("r", &Color32::r)
      .Field("g", &Color32::g)
      .Field("b", &Color32::b)
      .Field("a", &Color32::a)
      .Method("ToColor",
              [](const Color32& c) {
                return Color{static_cast<float>(c.r) / 255, static_cast<float>(c.g) / 255,
                             static_cast<float>(c.b) / 255, static_cast<float>(c.a) / 255};
              })
      .StaticMethod("FromColor",
                    [](Color c) {
                      return Color32{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
                    })
      .StaticMethod("Lerp", [](Color32 a, Color32 b, float t) {
        const float u = Unit(t);
        return Color32{Between(a.r, b.r, u), Between(a.g, b.g, u), Between(a.b, b.b, u),
                       Between(a.a, b.a, u)};
      });
}

}  // namespace lua
