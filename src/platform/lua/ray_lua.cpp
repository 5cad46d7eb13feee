#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/bounds.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/value_object.hpp"

namespace lua {

namespace {

using engine::DotOf;
using engine::Plane;
using engine::Ray;
using engine::UnitOf;
using engine::Vector3;

Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float DistanceTo(const Plane& plane, Vector3 point) {
  return DotOf(plane.normal, point) + plane.distance;
}

// Through a point, or at a distance from the origin, facing along normal.
Plane MakePlane(Vector3 normal, const Value& where) {
  const Vector3 unit = UnitOf(normal);
  if (const auto* point = HostObjectIn<Vector3>(where)) return {unit, -DotOf(unit, *point)};
  if (where.type() == Value::Type::Integer || where.type() == Value::Type::Number) {
    return {unit, static_cast<float>(where.AsNumber())};
  }
  throw std::invalid_argument("Plane takes a Vector3 point or a number distance, not a " +
                              std::string(where.TypeName()));
}

// Where the ray meets the plane, along the ray; false (and enter 0) when it runs parallel to
// it, false with a negative enter when the plane lies behind its origin.
bool Raycast(const Plane& plane, const Ray& ray, float& enter) {
  const float along = DotOf(ray.direction, plane.normal);
  const float toPlane = -DistanceTo(plane, ray.origin);
  if (std::abs(along) < 1e-6F) {
    enter = 0;
    return false;
  }
  enter = toPlane / along;
  return enter > 0;
}

}  // namespace

void RegisterRay(Registry& registry) {
  ClassBinding<Ray>(registry, "Ray")
      .Constructor<>()
      .Factory([](Vector3 origin, Vector3 direction) {
        return Ray{origin, UnitOf(direction)};
      })
      .Field("origin", &Ray::origin)
      .Property(
          "direction", [](const Ray& ray) { return ray.direction; },
          [](Ray& ray, Vector3 direction) { ray.direction = UnitOf(direction); })
      .Method("GetPoint",
              [](const Ray& ray, float distance) { return ray.origin + ray.direction * distance; });
}

void RegisterPlane(Registry& registry) {
  ClassBinding<Plane>(registry, "Plane")
      .Constructor<>()
      .Factory(&MakePlane)
      // Through three points; the normal is Cross(b - a, c - a) made unit length.
      .Factory([](Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 normal = UnitOf(Cross(b - a, c - a));
        return Plane{normal, -DotOf(normal, a)};
      })
      .Property(
          "normal", [](const Plane& plane) { return plane.normal; },
          [](Plane& plane, Vector3 normal) { plane.normal = UnitOf(normal); })
      .Field("distance", &Plane::distance)
      .Property("flipped",
                [](const Plane& plane) {
                  return Plane{plane.normal * -1.0F, -plane.distance};
                })
      .Method("GetDistanceToPoint", &DistanceTo)
      .Method("GetSide",
              [](const Plane& plane, Vector3 point) { return DistanceTo(plane, point) > 0; })
      .Method("ClosestPointOnPlane",
              [](const Plane& plane, Vector3 point) {
                return point - plane.normal * DistanceTo(plane, point);
              })
      .Method("SetNormalAndPosition",
              [](Plane& plane, Vector3 normal, Vector3 point) {
                plane.normal = UnitOf(normal);
                plane.distance = -DotOf(plane.normal, point);
              })
      // The distance along the ray comes back as an extra result: plane:Raycast(ray, 0).
      .Method("Raycast", &Raycast);
}

}  // namespace lua
