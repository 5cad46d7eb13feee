#pragma once

#include "platform/engine/vector3.hpp"

namespace engine {

// A rotation as a unit quaternion (x, y, z the vector part, w the scalar part). Angles are in
// degrees; Euler angles apply z first, then x, then y (each about the fixed axes), the order the
// game's content and scripts are written for. Products compose right to left: (a * b) * v turns v
// by b, then by a.
struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  static constexpr Quaternion identity() noexcept { return {0, 0, 0, 1}; }
  static Quaternion Euler(Vector3 degrees) noexcept;
  static Quaternion Euler(float x, float y, float z) noexcept { return Euler(Vector3{x, y, z}); }
  // A zero axis gives the identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis) noexcept;
  // Forward along +z, up as near `up` as forward allows. A zero forward gives the identity; an up
  // along forward gives the shortest turn of +z onto forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3{0, 1, 0}) noexcept;
  static Quaternion FromToRotation(Vector3 from, Vector3 to) noexcept;
  static Quaternion Inverse(Quaternion q) noexcept { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(Quaternion a, Quaternion b) noexcept {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The angle in degrees between two rotations; 0 for rotations too close to tell apart.
  static float Angle(Quaternion a, Quaternion b) noexcept;
  // Interpolations take the short way round and give unit results; Slerp and Lerp clamp t to
  // [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) noexcept;
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) noexcept;
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) noexcept;
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) noexcept;
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) noexcept;
  // A quaternion too short (or not finite) to stand for a rotation normalises to the identity.
  static Quaternion Normalize(Quaternion q) noexcept;

  Quaternion normalized() const noexcept { return Normalize(*this); }
  // Each angle in [0, 360).
  Vector3 eulerAngles() const noexcept;
  bool isIdentity() const noexcept { return *this == identity(); }

  friend Quaternion operator*(Quaternion a, Quaternion b) noexcept {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v) noexcept;
  // Exact: the same four numbers. Scripts compare rotations by Angle or Dot.
  friend bool operator==(Quaternion a, Quaternion b) = default;
};

}  // namespace engine
