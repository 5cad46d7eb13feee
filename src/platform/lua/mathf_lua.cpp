/*
 * Offers scripts a static Mathf class of float constants and helpers. Some entries point straight
 * at the engine's Mathf, while the rest are small lambdas over the C++ math library. The lambdas
 * fix the arguments as float, which picks one overload of functions such as std::abs and
 * std::floor that have several.
 */
#include <cmath>

#include "platform/engine/mathf.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterMathf(Registry& registry) {
  using engine::Mathf;
  // Min and Max use fmin and fmax, which ignore a single NaN: Min(NaN, 2) gives 2 in either order.
  // Sin and Cos take radians and Atan2 returns them, with y first, so Atan2(1, 0) is about 1.57.
  // Sqrt of a negative number gives NaN rather than a script error.
  ClassBinding<Mathf>(registry, "Mathf")
      .StaticProperty("PI", &Mathf::PI)
      .StaticProperty("Infinity", &Mathf::Infinity)
      .StaticProperty("Epsilon", &Mathf::Epsilon)
      .StaticProperty("Deg2Rad", &Mathf::Deg2Rad)
      .StaticProperty("Rad2Deg", &Mathf::Rad2Deg)
      .StaticMethod("Clamp", &Mathf::Clamp)
      .StaticMethod("Clamp01", &Mathf::Clamp01)
      .StaticMethod("Lerp", &Mathf::Lerp)
      .StaticMethod("LerpUnclamped", &Mathf::LerpUnclamped)
      .StaticMethod("InverseLerp", &Mathf::InverseLerp)
      .StaticMethod("MoveTowards", &Mathf::MoveTowards)
      .StaticMethod("Approximately", &Mathf::Approximately)
      .StaticMethod("Sign", &Mathf::Sign)
      .StaticMethod("Round", &Mathf::Round)
      .StaticMethod("RoundToInt", &Mathf::RoundToInt)
      .StaticMethod("FloorToInt", &Mathf::FloorToInt)
      .StaticMethod("CeilToInt", &Mathf::CeilToInt)
      .StaticMethod("Repeat", &Mathf::Repeat)
      .StaticMethod("PingPong", &Mathf::PingPong)
      .StaticMethod("Abs", [](float value) { return std::abs(value); })
      .StaticMethod("Min", [](float a, float b) { return std::fmin(a, b); })
      .StaticMethod("Max", [](float a, float b) { return std::fmax(a, b); })
      .StaticMethod("Floor", [](float value) { return std::floor(value); })
      .StaticMethod("Ceil", [](float value) { return std::ceil(value); })
      .StaticMethod("Sqrt", [](float value) { return std::sqrt(value); })
      .StaticMethod("Pow", [](float base, float power) { return std::pow(base, power); })
      .StaticMethod("Sin", [](float radians) { return std::sin(radians); })
      .StaticMethod("Cos", [](float radians) { return std::cos(radians); })
      .StaticMethod("Atan2", [](float y, float x) { return std::atan2(y, x); });
}

}  // namespace lua
