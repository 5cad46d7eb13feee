#pragma once

#include <cmath>

#include "platform/engine/vector3.hpp"

namespace engine {

inline float DotOf(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Too short to have a direction gives zero rather than not-a-number.
inline Vector3 UnitOf(Vector3 v) {
  const float length = std::sqrt(DotOf(v, v));
  return length > 1e-5F ? Vector3{v.x / length, v.y / length, v.z / length} : Vector3{};
}

// An axis-aligned box: its centre and half its size on each axis.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Vector3 min() const noexcept { return center - extents; }
  Vector3 max() const noexcept { return center + extents; }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A half-line from origin along direction (of unit length, or zero).
struct Ray {
  Vector3 origin;
  Vector3 direction;
};

// The points p with Dot(normal, p) + distance == 0; normal is of unit length (or zero).
struct Plane {
  Vector3 normal;
  float distance = 0;
};

}  // namespace engine
