/*
 * Registers the four-component float vector with the Lua binding layer, under the name Vector4.
 * The arithmetic is written out per component in file-local functions, which serve both as Lua
 * operators and as building blocks: lengths go through Dot, Distance through Subtract, and Lerp
 * through Subtract, Times and Add. The conversions to shorter vectors simply drop the trailing
 * components.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/mathf.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"
#include "platform/engine/vector4.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Vector4;

// All four components count, w included, and so they do in the magnitude, distance and normalized
// direction built on this.
float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Magnitude(Vector4 v) { return std::sqrt(Dot(v, v)); }
Vector4 Add(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Subtract(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 Times(Vector4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
// There is no check for zero, so dividing by it gives infinities or not-a-number. Normalized calls
// this only with a length above its limit.
Vector4 Over(Vector4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
Vector4 Negate(Vector4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
// A vector too short to have a direction normalises to zero rather than to not-a-number.
Vector4 Normalized(Vector4 v) {
  // (0, 0, 3, 4) has length 5 and gives (0, 0, 0.6, 0.8). A length of 1e-5 or less, or one that is
  // not a number, gives the zero vector.
  const float length = Magnitude(v);
  return length > 1e-5F ? Over(v, length) : Vector4{};
}

}  // namespace

void RegisterVector4(Registry& registry) {
  ClassBinding<Vector4>(registry, "Vector4")
      .Constructor<>()
      .Factory([](float x, float y) {
        // Components left out are zero, w too: two numbers give (x, y, 0, 0), and the three-number
        // form below gives (x, y, z, 0).
        return Vector4{x, y, 0, 0};
      })
      .Factory([](float x, float y, float z) {
        return Vector4{x, y, z, 0};
      })
      .Factory([](float x, float y, float z, float w) {
        return Vector4{x, y, z, w};
      })
      .Equality()
      .Operator<&Add>("__add")
      .Operator<&Subtract>("__sub")
      .Operator<&Times, true>("__mul")
      .Operator<&Over>("__div")
      .Operator<&Negate>("__unm")
      .Field("x", &Vector4::x)
      .Field("y", &Vector4::y)
      .Field("z", &Vector4::z)
      .Field("w", &Vector4::w)
      .Property("magnitude", [](const Vector4& v) { return Magnitude(v); })
      .Property("sqrMagnitude", [](const Vector4& v) { return Dot(v, v); })
      .Property("normalized", [](const Vector4& v) { return Normalized(v); })
      .Method("ToVector3",
              [](const Vector4& v) {
                // Discards w without dividing by it, so (2, 4, 6, 2) gives (2, 4, 6) and not (1,
                // 2, 3).
                return engine::Vector3{v.x, v.y, v.z};
              })
      .Method("ToVector2",
              [](const Vector4& v) {
                return engine::Vector2{v.x, v.y};
              })
      .StaticProperty("zero", [] { return Vector4{}; })
      .StaticProperty("one",
                      [] {
                        return Vector4{1, 1, 1, 1};
                      })
      .StaticMethod("Dot", &Dot)
      .StaticMethod("Distance", [](Vector4 a, Vector4 b) { return Magnitude(Subtract(a, b)); })
      .StaticMethod("Scale", &Scale)
      .StaticMethod("Min",
                    [](Vector4 a, Vector4 b) {
                      // Each component is chosen on its own, so the result can mix both inputs.
                      return Vector4{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z),
                                     std::min(a.w, b.w)};
                    })
      .StaticMethod("Max",
                    [](Vector4 a, Vector4 b) {
                      return Vector4{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z),
                                     std::max(a.w, b.w)};
                    })
      .StaticMethod("Lerp", [](Vector4 a, Vector4 b, float t) {
        // t passes through Clamp01 before it scales the difference: from x 2 to x 6 with t 0.5 the
        // result is 2 + 4 * 0.5 = 4.
        return Add(a, Times(Subtract(b, a), engine::Mathf::Clamp01(t)));
      });
}

}  // namespace lua
