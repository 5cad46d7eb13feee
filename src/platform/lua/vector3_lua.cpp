/*
 * Registers the three-component float vector with the Lua binding layer, under the name Vector3.
 * Small file-local functions supply the operators, and Magnitude and Normalized build on Dot, so
 * lengths, distances and directions share one formula. Arithmetic follows ordinary float rules:
 * nothing wraps, and overflow or division by zero shows up as infinity or not-a-number rather than
 * as an error.
 */
#include <cmath>

#include "platform/engine/vector3.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Vector3;

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The squares are summed in float before the root, so a component of 1e20 already gives infinity,
// its square being past the float range.
float Magnitude(Vector3 v) { return std::sqrt(Dot(v, v)); }
// The bindings take function addresses as template arguments, so Vector3's own operators are
// wrapped in named functions.
Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
Vector3 Subtract(Vector3 a, Vector3 b) { return a - b; }
Vector3 Times(Vector3 v, float s) { return v * s; }
// A zero divisor raises no error: (1, 0, -1) over 0 gives infinity, not-a-number and minus
// infinity.
Vector3 Over(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
Vector3 Negate(Vector3 v) { return {-v.x, -v.y, -v.z}; }
// A vector too short to have a direction normalises to zero rather than to not-a-number.
Vector3 Normalized(Vector3 v) {
  // (0, 0, 1e-6) is under the limit and gives zero; (0, 3, 4) has length 5 and gives (0, 0.6,
  // 0.8). A not-a-number length fails the comparison too and also gives zero.
  const float length = Magnitude(v);
  return length > 1e-5F ? Over(v, length) : Vector3{};
}

}  // namespace

void RegisterVector3(Registry& registry) {
  ClassBinding<Vector3>(registry, "Vector3")
      .Constructor<>()
      .Factory([](float x, float y, float z) {
        return Vector3{x, y, z};
      })
      .Equality()
      .Operator<&Add>("__add")
      .Operator<&Subtract>("__sub")
      .Operator<&Times, true>("__mul")
      .Operator<&Over>("__div")
      .Operator<&Negate>("__unm")
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z)
      .Property("magnitude", [](const Vector3& v) { return Magnitude(v); })
      .Property("sqrMagnitude", [](const Vector3& v) { return Dot(v, v); })
      .Property("normalized", [](const Vector3& v) { return Normalized(v); })
      .StaticProperty("zero", [] { return Vector3{}; })
      .StaticProperty("one", [] { return Vector3::One(); })
      .StaticProperty("up",
                      [] {
                        return Vector3{0, 1, 0};
                      })
      .StaticProperty("down",
                      [] {
                        return Vector3{0, -1, 0};
                      })
      .StaticProperty("left",
                      [] {
                        return Vector3{-1, 0, 0};
                      })
      .StaticProperty("right",
                      [] {
                        return Vector3{1, 0, 0};
                      })
      .StaticProperty("forward",
                      [] {
                        return Vector3{0, 0, 1};
                      })
      .StaticProperty("back",
                      [] {
                        return Vector3{0, 0, -1};
                      })
      .StaticMethod("Dot", &Dot)
      .StaticMethod(
          "Cross",
          [](Vector3 a, Vector3 b) {
            // The order of arguments sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
            // swapped gives (0, 0, -1).
            return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
          })
      .StaticMethod("Distance", [](Vector3 a, Vector3 b) { return Magnitude(a - b); })
      .StaticMethod("Lerp",
                    [](Vector3 a, Vector3 b, float t) {
                      // Keeps the result between the end points. A not-a-number t fails both
                      // comparisons and passes through into the result.
                      const float clamped = t < 0 ? 0 : (t > 1 ? 1 : t);
                      // From x 0 to x 8 with t 0.25 this gives 2; with t 3, clamped to 1, it gives
                      // 8.
                      return a + (b - a) * clamped;
                    })
      .StaticMethod("Scale", &Vector3::Scale);
}

}  // namespace lua
