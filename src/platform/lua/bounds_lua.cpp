/*
 * Gives scripts an axis-aligned box with containment, overlap, ray and distance queries. The box
 * stores a center and half sizes, but the tests work on its two corners, read through Min and Max.
 * Changes to a corner, and growth to take in a point or box, go back through SetMinMax.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/bounds.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/value_object.hpp"

namespace lua {

namespace {

using engine::Bounds;
using engine::Ray;
using engine::Vector3;

Vector3 Min(const Bounds& b) { return b.min(); }
Vector3 Max(const Bounds& b) { return b.max(); }
Vector3 Lowest(Vector3 a, Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Highest(Vector3 a, Vector3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
// Low 2 and high 6 on an axis give extents 2 and center 4; the center is derived from the new
// extents, so they are set first. The corners come by value, so callers may compute them from the
// same box.
void SetMinMax(Bounds& b, Vector3 low, Vector3 high) {
  b.extents = (high - low) * 0.5F;
  b.center = low + b.extents;
}

// Faces count as inside.
bool Contains(const Bounds& b, Vector3 p) {
  const Vector3 low = Min(b);
  const Vector3 high = Max(b);
  return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z &&
         p.z <= high.z;
}

// Touching counts as overlap: ranges 0 to 1 and 1 to 2 meet.
bool Intersects(const Bounds& a, const Bounds& b) {
  const Vector3 aLow = Min(a);
  const Vector3 aHigh = Max(a);
  const Vector3 bLow = Min(b);
  const Vector3 bHigh = Max(b);
  return aLow.x <= bHigh.x && aHigh.x >= bLow.x && aLow.y <= bHigh.y && aHigh.y >= bLow.y &&
         aLow.z <= bHigh.z && aHigh.z >= bLow.z;
}

// Clamps p on each axis, so a point inside comes back unchanged and its SqrDistance is 0.
Vector3 ClosestPoint(const Bounds& b, Vector3 p) { return Highest(Min(b), Lowest(Max(b), p)); }

// The slab test: the ray's entry into all three slabs comes before its exit from any.
bool IntersectRay(const Bounds& b, const Ray& ray) {
  const Vector3 low = Min(b);
  const Vector3 high = Max(b);
  // Starting at 0 leaves out what lies behind the origin. For a slab from 2 to 4 and origin 0,
  // direction 1 gives 2 and 4, a hit; direction -1 gives -4 and -2 after the swap, so leave drops
  // below enter.
  float enter = 0;
  float leave = INFINITY;
  const float origins[] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float directions[] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float lows[] = {low.x, low.y, low.z};
  const float highs[] = {high.x, high.y, high.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to the slab never crosses its faces, and 0 / 0 would be not-a-number, so only
    // the origin's place counts.
    if (directions[axis] == 0) {
      if (origins[axis] < lows[axis] || origins[axis] > highs[axis]) return false;
      continue;
    }
    float near = (lows[axis] - origins[axis]) / directions[axis];
    float far = (highs[axis] - origins[axis]) / directions[axis];
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
    if (!(enter <= leave)) return false;  // not-a-number misses too
  }
  return true;
}

// A point, or a whole box, taken into the box.
void Encapsulate(Bounds& b, const Value& item) {
  if (const auto* point = HostObjectIn<Vector3>(item)) {
    SetMinMax(b, Lowest(Min(b), *point), Highest(Max(b), *point));
  } else if (const auto* other = HostObjectIn<Bounds>(item)) {
    SetMinMax(b, Lowest(Min(b), Min(*other)), Highest(Max(b), Max(*other)));
  } else {
    throw std::invalid_argument("Encapsulate takes a Vector3 or a Bounds, not a " +
                                std::string(item.TypeName()));
  }
}

}  // namespace

void RegisterBounds(Registry& registry) {
  // Assigning min or max keeps the opposite corner, so both center and extents change.
  ClassBinding<Bounds>(registry, "Bounds")
      .Constructor<>()
      .Factory([](Vector3 center, Vector3 size) {
        return Bounds{center, size * 0.5F};
      })
      .Equality()
      .Field("center", &Bounds::center)
      .Field("extents", &Bounds::extents)
      .Property(
          "size", [](const Bounds& b) { return b.extents * 2.0F; },
          [](Bounds& b, Vector3 size) { b.extents = size * 0.5F; })
      .Property("min", &Min, [](Bounds& b, Vector3 low) { SetMinMax(b, low, Max(b)); })
      .Property("max", &Max, [](Bounds& b, Vector3 high) { SetMinMax(b, Min(b), high); })
      .Method("SetMinMax", &SetMinMax)
      .Method("Contains", &Contains)
      .Method("Intersects", &Intersects)
      .Method("IntersectRay", &IntersectRay)
      .Method("ClosestPoint", &ClosestPoint)
      .Method("SqrDistance",
              [](const Bounds& b, Vector3 p) {
                const Vector3 d = ClosestPoint(b, p) - p;
                return engine::DotOf(d, d);
              })
      .Method("Encapsulate", &Encapsulate)
      // Grows the size by amount along every axis.
      .Method("Expand", [](Bounds& b, float amount) {
        // Extents are half sizes: amount 2 moves each face out by 1.
        b.extents = b.extents + Vector3{amount, amount, amount} * 0.5F;
      });
}

}  // namespace lua
