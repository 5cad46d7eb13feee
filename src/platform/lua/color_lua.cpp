#include <algorithm>
#include <cmath>

#include "platform/engine/color.hpp"
#include "platform/engine/mathf.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Color;
using engine::Mathf;

Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color Subtract(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Times(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
Color Over(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
Color LerpUnclamped(Color a, Color b, float t) { return Add(a, Times(Subtract(b, a), t)); }

// Hue, saturation and value from 0 to 1, hue counted from red through green and blue.
Color HsvToRgb(float h, float s, float v) {
  if (s <= 0) return {v, v, v, 1};
  const float sector = (h - std::floor(h)) * 6.0F;
  const int index = std::clamp(static_cast<int>(sector), 0, 5);
  const float f = sector - static_cast<float>(index);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (index) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

void RgbToHsv(Color c, float& h, float& s, float& v) {
  const float high = std::max({c.r, c.g, c.b});
  const float low = std::min({c.r, c.g, c.b});
  const float range = high - low;
  v = high;
  s = high > 0 ? range / high : 0;
  if (range <= 0) {
    h = 0;
    return;
  }
  float sixths = 0;
  if (high == c.r) {
    sixths = (c.g - c.b) / range;
  } else if (high == c.g) {
    sixths = 2 + (c.b - c.r) / range;
  } else {
    sixths = 4 + (c.r - c.g) / range;
  }
  h = sixths / 6.0F;
  if (h < 0) h += 1;
}

template <int R, int G, int B, int A = 255>
Color Constant() {
  return {static_cast<float>(R) / 255, static_cast<float>(G) / 255, static_cast<float>(B) / 255,
          static_cast<float>(A) / 255};
}

}  // namespace

void RegisterColor(Registry& registry) {
  ClassBinding<Color>(registry, "Color")
      .Constructor<>()
      .Factory([](float r, float g, float b) {
        return Color{r, g, b, 1};
      })
      .Factory([](float r, float g, float b, float a) {
        return Color{r, g, b, a};
      })
      .Equality()
      .Operator<&Add>("__add")
      .Operator<&Subtract>("__sub")
      .MixedOperator<&Tint, &Times>("__mul")
      .Operator<&Over>("__div")
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a)
      .Property("grayscale",
                [](const Color& c) { return 0.299F * c.r + 0.587F * c.g + 0.114F * c.b; })
      .Property("maxColorComponent",
                [](const Color& c) {
                  return std::max({c.r, c.g, c.b});
                })
      .StaticProperty("red", &Constant<255, 0, 0>)
      .StaticProperty("green", &Constant<0, 255, 0>)
      .StaticProperty("blue", &Constant<0, 0, 255>)
      .StaticProperty("white", &Constant<255, 255, 255>)
      .StaticProperty("black", &Constant<0, 0, 0>)
      .StaticProperty("yellow",
                      [] {
                        return Color{1, 0.921568632F, 0.0156862754F, 1};
                      })
      .StaticProperty("cyan", &Constant<0, 255, 255>)
      .StaticProperty("magenta", &Constant<255, 0, 255>)
      .StaticProperty("gray",
                      [] {
                        return Color{0.5F, 0.5F, 0.5F, 1};
                      })
      .StaticProperty("grey",
                      [] {
                        return Color{0.5F, 0.5F, 0.5F, 1};
                      })
      .StaticProperty("clear", &Constant<0, 0, 0, 0>)
      .StaticMethod(
          "Lerp", [](Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); })
      .StaticMethod("LerpUnclamped", &LerpUnclamped)
      .StaticMethod("HSVToRGB", &HsvToRgb)
      // Without hdr, a value above 1 is held to the displayable range.
      .StaticMethod(
          "HSVToRGB",
          [](float h, float s, float v, bool hdr) {
            const Color c = HsvToRgb(h, s, v);
            if (hdr) return c;
            return Color{Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), 1};
          })
      // Hue, saturation and value come back as extra results: Color.RGBToHSV(c, 0, 0, 0).
      .StaticMethod("RGBToHSV", &RgbToHsv);
}

}  // namespace lua
