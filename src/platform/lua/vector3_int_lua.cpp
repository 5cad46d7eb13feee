/*
 * Registers a three-component integer vector with the Lua binding layer, under the name
 * Vector3Int. The file-local functions do the arithmetic on values, and RegisterVector3Int hands
 * them, with lambdas for the smaller members, to one chained class binding. Component arithmetic
 * goes through the Wrap helpers and so wraps at 32 bits, while lengths and distances are summed in
 * double and returned as float. Nothing is kept between calls, and Clamp is the one method bound
 * here that changes the vector it is called on.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/mathf.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/wrapping_int.hpp"

namespace lua {

namespace {

using engine::Mathf;
using engine::Vector3;
using engine::Vector3Int;

// Each sum is taken in 64 bits and then cut to 32, so 2147483647 + 1 gives -2147483648 instead of
// undefined signed overflow.
Vector3Int Add(Vector3Int a, Vector3Int b) {
  return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y), WrapAdd(a.z, b.z)};
}
Vector3Int Subtract(Vector3Int a, Vector3Int b) {
  return {WrapSubtract(a.x, b.x), WrapSubtract(a.y, b.y), WrapSubtract(a.z, b.z)};
}
Vector3Int Scale(Vector3Int a, Vector3Int b) {
  return {WrapMultiply(a.x, b.x), WrapMultiply(a.y, b.y), WrapMultiply(a.z, b.z)};
}
Vector3Int Times(Vector3Int v, std::int32_t s) {
  return {WrapMultiply(v.x, s), WrapMultiply(v.y, s), WrapMultiply(v.z, s)};
}
// The lowest integer has no positive counterpart in 32 bits: negating -2147483648 wraps back to
// -2147483648.
Vector3Int Negate(Vector3Int v) { return {WrapNegate(v.x), WrapNegate(v.y), WrapNegate(v.z)}; }
// Differences taken in 64 bits, so that far-apart points do not wrap.
float Distance(Vector3Int a, Vector3Int b) {
  // From (0, 0, 0) to (3, 4, 0) the squares sum to 25 and the result is 5. Widening the first
  // operand makes the whole subtraction 64-bit; widening the result would come too late.
  return static_cast<float>(std::sqrt(
      SquaredLength(std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y, std::int64_t{a.z} - b.z)));
}

}  // namespace

void RegisterVector3Int(Registry& registry) {
  ClassBinding<Vector3Int>(registry, "Vector3Int")
      .Constructor<>()
      .Constructor<int, int, int>()
      .Equality()
      .Operator<&Add>("__add")
      .Operator<&Subtract>("__sub")
      .MixedOperator<&Scale, &Times>("__mul")
      .Operator<&Negate>("__unm")
      .Field("x", &Vector3Int::x)
      .Field("y", &Vector3Int::y)
      .Field("z", &Vector3Int::z)
      .Property("magnitude",
                [](const Vector3Int& v) {
                  // Unlike sqrMagnitude below, this sums in double and cannot wrap, so the two may
                  // disagree for large components.
                  return static_cast<float>(std::sqrt(SquaredLength(v.x, v.y, v.z)));
                })
      .Property("sqrMagnitude",
                [](const Vector3Int& v) {
                  // Stays an integer and wraps at every step: (3, 4, 0) gives 25, but (50000, 0,
                  // 0) gives 2500000000 - 4294967296 = -1794967296. Comparing lengths this way
                  // holds only while the true sum fits in 32 bits.
                  return WrapAdd(WrapAdd(WrapMultiply(v.x, v.x), WrapMultiply(v.y, v.y)),
                                 WrapMultiply(v.z, v.z));
                })
      .Method("Clamp",
              [](Vector3Int& v, Vector3Int low, Vector3Int high) {
                // The lower bound is applied last and so wins when the bounds are crossed: low 5,
                // high 2 and value 3 give min 2, then max 5. std::clamp would be undefined for
                // such bounds.
                v.x = std::max(low.x, std::min(high.x, v.x));
                v.y = std::max(low.y, std::min(high.y, v.y));
                v.z = std::max(low.z, std::min(high.z, v.z));
              })
      .Method("ToString",
              [](const Vector3Int& v) {
                return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                       std::to_string(v.z) + ")";
              })
      .StaticProperty("zero", [] { return Vector3Int{}; })
      .StaticProperty("one",
                      [] {
                        // The getters for the named vectors build a new value on each call, so
                        // there is no shared constant here that a script could alter.
                        return Vector3Int{1, 1, 1};
                      })
      .StaticProperty("up",
                      [] {
                        return Vector3Int{0, 1, 0};
                      })
      .StaticProperty("down",
                      [] {
                        return Vector3Int{0, -1, 0};
                      })
      .StaticProperty("left",
                      [] {
                        return Vector3Int{-1, 0, 0};
                      })
      .StaticProperty("right",
                      [] {
                        return Vector3Int{1, 0, 0};
                      })
      .StaticProperty("forward",
                      [] {
                        return Vector3Int{0, 0, 1};
                      })
      .StaticProperty("back",
                      [] {
                        return Vector3Int{0, 0, -1};
                      })
      .StaticMethod("Distance", &Distance)
      .StaticMethod("Scale", &Scale)
      .StaticMethod("Min",
                    [](Vector3Int a, Vector3Int b) {
                      // Taken component by component, so the result may equal neither input: (1,
                      // 5, 3) and (4, 2, 3) give (1, 2, 3).
                      return Vector3Int{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
                    })
      .StaticMethod("Max",
                    [](Vector3Int a, Vector3Int b) {
                      return Vector3Int{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
                    })
      // To and from the float and 2-vectors; out-of-range and not-a-number components
      // saturate as Mathf's do.
      .StaticMethod("FloorToInt",
                    [](Vector3 v) {
                      // Casting a float outside the int range is undefined in C++, so the
                      // components go through Mathf here and in the two conversions below.
                      return Vector3Int{Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y),
                                        Mathf::FloorToInt(v.z)};
                    })
      .StaticMethod(
          "CeilToInt",
          [](Vector3 v) {
            return Vector3Int{Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
          })
      .StaticMethod("RoundToInt",
                    [](Vector3 v) {
                      return Vector3Int{Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y),
                                        Mathf::RoundToInt(v.z)};
                    })
      .Method("ToVector3",
              [](const Vector3Int& v) {
                // A float holds integers exactly only up to 16777216 in size; 16777217 becomes
                // 16777216, so a round trip through Vector3 can change large components.
                return Vector3{static_cast<float>(v.x), static_cast<float>(v.y),
                               static_cast<float>(v.z)};
              })
      .Method("ToVector2Int", [](const Vector3Int& v) {
        // Drops z.
        return engine::Vector2Int{v.x, v.y};
      });
}

}  // namespace lua
