/*
 * Binds a two-component integer vector for scripts. Arithmetic goes through the wrapping helpers,
 * as plain signed overflow is undefined in C++, while magnitude and Distance come out as floats.
 * Static methods turn a float vector into this type by a chosen rounding, and the To methods lead
 * back to floats, to a three-component vector or to text.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/mathf.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/wrapping_int.hpp"

namespace lua {

namespace {

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;

Vector2Int Add(Vector2Int a, Vector2Int b) { return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)}; }
Vector2Int Subtract(Vector2Int a, Vector2Int b) {
  return {WrapSubtract(a.x, b.x), WrapSubtract(a.y, b.y)};
}
// Works component by component: (2, 3) and (4, 5) give (8, 15). It serves both as the static Scale
// and as the vector-by-vector case of __mul.
Vector2Int Scale(Vector2Int a, Vector2Int b) {
  return {WrapMultiply(a.x, b.x), WrapMultiply(a.y, b.y)};
}
// The factor is an integer and goes to both components, so (2, -3) times 4 is (8, -12).
Vector2Int Times(Vector2Int v, std::int32_t s) {
  return {WrapMultiply(v.x, s), WrapMultiply(v.y, s)};
}
Vector2Int Negate(Vector2Int v) { return {WrapNegate(v.x), WrapNegate(v.y)}; }
// Differences taken in 64 bits, so that far-apart points do not wrap.
float Distance(Vector2Int a, Vector2Int b) {
  // For x values of 2000000000 and -2000000000 the difference is 4000000000, above the 32-bit
  // limit of 2147483647. Widening a.x first makes the whole subtraction 64-bit.
  return static_cast<float>(
      std::sqrt(SquaredLength(std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y)));
}

}  // namespace

void RegisterVector2Int(Registry& registry) {
  ClassBinding<Vector2Int>(registry, "Vector2Int")
      .Constructor<>()
      .Factory([](std::int32_t x, std::int32_t y) {
        return Vector2Int{x, y};
      })
      .Equality()
      .Operator<&Add>("__add")
      .Operator<&Subtract>("__sub")
      .MixedOperator<&Scale, &Times>("__mul")
      .Operator<&Negate>("__unm")
      .Field("x", &Vector2Int::x)
      .Field("y", &Vector2Int::y)
      .Property("magnitude",
                [](const Vector2Int& v) {
                  return static_cast<float>(std::sqrt(SquaredLength(v.x, v.y)));
                })
      .Property("sqrMagnitude",
                [](const Vector2Int& v) {
                  // Stays an integer and uses the wrapping helpers, unlike magnitude, so the two
                  // need not agree for large vectors: (50000, 0) squares to 2500000000, which is
                  // more than 32 signed bits hold.
                  return WrapAdd(WrapMultiply(v.x, v.x), WrapMultiply(v.y, v.y));
                })
      .Method("Clamp",
              [](Vector2Int& v, Vector2Int low, Vector2Int high) {
                // Changes the vector in place and returns nothing. The upper bound is applied
                // first and the lower one last, so low wins if the bounds are swapped: 3 with low
                // 5 and high 2 becomes 2, then 5.
                v.x = std::max(low.x, std::min(high.x, v.x));
                v.y = std::max(low.y, std::min(high.y, v.y));
              })
      .Method("ToString",
              [](const Vector2Int& v) {
                return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
              })
      .StaticProperty("zero", [] { return Vector2Int{}; })
      .StaticProperty("one",
                      [] {
                        return Vector2Int{1, 1};
                      })
      .StaticProperty("up",
                      [] {
                        // The y axis points up, so down is (0, -1).
                        return Vector2Int{0, 1};
                      })
      .StaticProperty("down",
                      [] {
                        return Vector2Int{0, -1};
                      })
      .StaticProperty("left",
                      [] {
                        return Vector2Int{-1, 0};
                      })
      .StaticProperty("right",
                      [] {
                        return Vector2Int{1, 0};
                      })
      .StaticMethod("Distance", &Distance)
      .StaticMethod("Scale", &Scale)
      .StaticMethod("Min",
                    [](Vector2Int a, Vector2Int b) {
                      return Vector2Int{std::min(a.x, b.x), std::min(a.y, b.y)};
                    })
      .StaticMethod("Max",
                    [](Vector2Int a, Vector2Int b) {
                      return Vector2Int{std::max(a.x, b.x), std::max(a.y, b.y)};
                    })
      // From a float vector; out-of-range and not-a-number components saturate as Mathf's do.
      .StaticMethod("FloorToInt",
                    [](Vector2 v) {
                      // Rounds towards minus infinity, not towards zero: (-1.5, 1.5) gives (-2,
                      // 1), where a plain cast would give (-1, 1).
                      return Vector2Int{Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
                    })
      .StaticMethod("CeilToInt",
                    [](Vector2 v) {
                      // Rounds towards plus infinity, so (-1.5, 1.5) gives (-1, 2).
                      return Vector2Int{Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)};
                    })
      .StaticMethod("RoundToInt",
                    [](Vector2 v) {
                      return Vector2Int{Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
                    })
      .Method("ToVector2",
              [](const Vector2Int& v) {
                // Beyond 2^24 a float can't hold every integer, so large components may be
                // rounded: 16777217 becomes 16777216.
                return Vector2{static_cast<float>(v.x), static_cast<float>(v.y)};
              })
      .Method("ToVector3Int", [](const Vector2Int& v) {
        return engine::Vector3Int{v.x, v.y, 0};
      });
}

}  // namespace lua
