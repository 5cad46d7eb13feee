/*
 * Binds a rectangle, stored as a start point and a size, to Lua. The size may be negative:
 * Contains and Overlaps go through Low and High, which sort the two edges of an axis first. The
 * remaining properties are computed from the four stored fields at each read.
 */
#include <algorithm>

#include "platform/engine/sprite.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::Rect;
using engine::Vector2;

// Edges of a rectangle of negative width or height are sorted, so that such a rectangle still
// contains the points between its edges.
float Low(float start, float extent) { return std::min(start, start + extent); }
// With start 10 and extent -4 the edges are 10 and 6, so Low gives 6 and High gives 10.
float High(float start, float extent) { return std::max(start, start + extent); }

// Points on the lower edges are inside, points on the upper edges are not.
bool Contains(const Rect& r, Vector2 p) {
  // A rectangle of zero width or height contains no point, since its lower and upper edge
  // coincide.
  return p.x >= Low(r.x, r.width) && p.x < High(r.x, r.width) && p.y >= Low(r.y, r.height) &&
         p.y < High(r.y, r.height);
}

bool Overlaps(const Rect& a, const Rect& b) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: for x
  // ranges 0 to 5 and 5 to 10, 5 < 5 is false.
  return Low(b.x, b.width) < High(a.x, a.width) && High(b.x, b.width) > Low(a.x, a.width) &&
         Low(b.y, b.height) < High(a.y, a.height) && High(b.y, b.height) > Low(a.y, a.height);
}

}  // namespace

void RegisterRect(Registry& registry) {
  ClassBinding<Rect>(registry, "Rect")
      .Constructor<>()
      .Factory([](float x, float y, float width, float height) {
        return Rect{x, y, width, height};
      })
      .Factory([](Vector2 position, Vector2 size) {
        return Rect{position.x, position.y, size.x, size.y};
      })
      .Equality()
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height)
      .Property("xMin", [](const Rect& r) { return r.x; })
      .Property("yMin", [](const Rect& r) { return r.y; })
      .Property("xMax", [](const Rect& r) { return r.x + r.width; })
      .Property("yMax", [](const Rect& r) { return r.y + r.height; })
      .Property("min",
                [](const Rect& r) {
                  return Vector2{r.x, r.y};
                })
      .Property("max",
                [](const Rect& r) {
                  return Vector2{r.x + r.width, r.y + r.height};
                })
      .Property("position",
                [](const Rect& r) {
                  // A new vector with no setter behind it: scripts move the rectangle by assigning
                  // x and y.
                  return Vector2{r.x, r.y};
                })
      .Property("size",
                [](const Rect& r) {
                  return Vector2{r.width, r.height};
                })
      .Property("center",
                [](const Rect& r) {
                  // Holds for negative sizes too: x 10 and width -4 give 8, midway between 6 and
                  // 10.
                  return Vector2{r.x + r.width / 2, r.y + r.height / 2};
                })
      .Method("Contains", &Contains)
      .Method("Overlaps", &Overlaps)
      .StaticProperty("zero", [] { return Rect{}; })
      .StaticMethod("MinMaxRect", [](float xMin, float yMin, float xMax, float yMax) {
        // Edges 2, 3, 5, 9 become x 2, y 3, width 3, height 6. Swapped edges are not sorted here
        // and give a negative size.
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
      });
}

}  // namespace lua
