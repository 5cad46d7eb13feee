/*
 * Binds the two-component float vector for scripts. Small by-value helpers do the arithmetic and
 * build on each other: Magnitude uses Dot, Normalized uses Magnitude and Over, and the bound
 * Distance and Lerp combine the same pieces. A change to one helper can therefore reach operators,
 * properties and static methods alike.
 */
#include <cmath>

#include "platform/engine/vector2.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Vector2;

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
// (3, 4) has a Dot of 25 with itself and so a length of 5. The sqrMagnitude property returns that
// 25 and spares the square root.
float Magnitude(Vector2 v) { return std::sqrt(Dot(v, v)); }
Vector2 Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Times(Vector2 v, float s) { return {v.x * s, v.y * s}; }
Vector2 Over(Vector2 v, float s) { return {v.x / s, v.y / s}; }
Vector2 Negate(Vector2 v) { return {-v.x, -v.y}; }
// A vector too short to have a direction normalises to zero rather than to not-a-number.
Vector2 Normalized(Vector2 v) {
  const float length = Magnitude(v);
  // (3, 4) becomes (0.6, 0.8), while (0, 0) takes the other branch and avoids dividing 0 by 0. A
  // length that is not-a-number fails the comparison as well and also gives zero.
  return length > 1e-5F ? Over(v, length) : Vector2{};
}

}  // namespace

void RegisterVector2(Registry& registry) {
  ClassBinding<Vector2>(registry, "Vector2")
      .Constructor<>()
      .Factory([](float x, float y) {
        return Vector2{x, y};
      })
      .Equality()
      .Operator<&Add>("__add")
      .Operator<&Subtract>("__sub")
      .Operator<&Times, true>("__mul")
      .Operator<&Over>("__div")
      .Operator<&Negate>("__unm")
      .Field("x", &Vector2::x)
      .Field("y", &Vector2::y)
      .Property("magnitude", [](const Vector2& v) { return Magnitude(v); })
      .Property("sqrMagnitude", [](const Vector2& v) { return Dot(v, v); })
      .Property("normalized", [](const Vector2& v) { return Normalized(v); })
      .StaticProperty("zero", [] { return Vector2{}; })
      .StaticProperty("one",
                      [] {
                        return Vector2{1, 1};
                      })
      .StaticProperty("up",
                      [] {
                        return Vector2{0, 1};
                      })
      .StaticProperty("down",
                      [] {
                        return Vector2{0, -1};
                      })
      .StaticProperty("left",
                      [] {
                        return Vector2{-1, 0};
                      })
      .StaticProperty("right",
                      [] {
                        return Vector2{1, 0};
                      })
      .StaticMethod("Dot", &Dot)
      .StaticMethod("Distance", [](Vector2 a, Vector2 b) { return Magnitude(Subtract(a, b)); })
      .StaticMethod("Lerp", [](Vector2 a, Vector2 b, float t) {
        // Keeps the result from running past either end: 1.5 counts as 1 and -0.2 as 0.
        const float clamped = t < 0 ? 0 : (t > 1 ? 1 : t);
        // From (0, 0) to (10, 20) with 0.25, the difference scales to (2.5, 5), which is then
        // added to a.
        return Add(a, Times(Subtract(b, a), clamped));
      });
}

}  // namespace lua
