#include "platform/engine/quaternion.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/mathf.hpp"

namespace engine {
namespace {

float Dot3(Vector3 a, Vector3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) noexcept {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vector3 v) noexcept { return std::sqrt(Dot3(v, v)); }

// Angles within a hair of a whole turn read as 0, so that Euler(0, 0, 0) gives back zeros.
float Wrapped(float degrees) noexcept {
  float wrapped = std::fmod(degrees, 360.0F);
  if (wrapped < 0.0F) wrapped += 360.0F;
  // (+ 0 turns a negative zero into a positive one.)
  return wrapped >= 360.0F - 1e-4F ? 0.0F : wrapped + 0.0F;
}

// The rotation whose matrix has these orthonormal columns.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) noexcept {
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // The largest of the four terms is divided by, so no division loses precision.
  if (trace > 0.0F) {
    const float s = std::sqrt(trace + 1.0F) * 2.0F;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25F * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0F + m00 - m11 - m22) * 2.0F;
    q = {0.25F * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0F + m11 - m00 - m22) * 2.0F;
    q = {(m01 + m10) / s, 0.25F * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0F + m22 - m00 - m11) * 2.0F;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25F * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) noexcept {
  const float hx = degrees.x * Mathf::Deg2Rad * 0.5F;
  const float hy = degrees.y * Mathf::Deg2Rad * 0.5F;
  const float hz = degrees.z * Mathf::Deg2Rad * 0.5F;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) noexcept {
  const float length = Length(axis);
  if (!(length > 1e-6F) || !std::isfinite(length)) return identity();
  const float half = degrees * Mathf::Deg2Rad * 0.5F;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) noexcept {
  const float lengths = Length(from) * Length(to);
  if (!(lengths > 1e-12F) || !std::isfinite(lengths)) return identity();
  const float cosine = Dot3(from, to) / lengths;
  if (cosine < -1.0F + 1e-6F) {
    // Opposite directions: half a turn about any axis square to `from`.
    Vector3 axis = Cross(Vector3{1, 0, 0}, from);
    if (Length(axis) < 1e-6F * Length(from)) axis = Cross(Vector3{0, 1, 0}, from);
    return AngleAxis(180.0F, axis);
  }
  const Vector3 c = Cross(from, to);
  return Normalize({c.x, c.y, c.z, lengths + Dot3(from, to)});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) noexcept {
  const float length = Length(forward);
  if (!(length > 1e-6F) || !std::isfinite(length)) return identity();
  const Vector3 f = forward * (1.0F / length);
  Vector3 right = Cross(up, f);
  const float rightLength = Length(right);
  if (!(rightLength > 1e-6F) || !std::isfinite(rightLength)) {
    return FromToRotation(Vector3{0, 0, 1}, f);
  }
  right = right * (1.0F / rightLength);
  return FromBasis(right, Cross(f, right), f);
}

float Quaternion::Angle(Quaternion a, Quaternion b) noexcept {
  const float dot = std::min(std::fabs(Dot(a, b)), 1.0F);
  return dot > 1.0F - 1e-6F ? 0.0F : std::acos(dot) * 2.0F * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) noexcept {
  float cosine = Dot(a, b);
  if (cosine < 0.0F) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float wa = 1.0F - t;
  float wb = t;
  // Close rotations interpolate linearly: the sine below would lose every digit.
  if (cosine < 1.0F - 1e-5F) {
    const float angle = std::acos(std::min(cosine, 1.0F));
    const float sine = std::sin(angle);
    wa = std::sin(wa * angle) / sine;
    wb = std::sin(wb * angle) / sine;
  }
  return Normalize(
      {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) noexcept {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) noexcept {
  const float sign = Dot(a, b) < 0.0F ? -1.0F : 1.0F;
  const float wa = 1.0F - t;
  const float wb = t * sign;
  return Normalize(
      {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) noexcept {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) noexcept {
  const float angle = Angle(from, to);
  if (angle == 0.0F) return to;
  return SlerpUnclamped(from, to, std::min(1.0F, maxDegrees / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) noexcept {
  const float length = std::sqrt(Dot(q, q));
  if (!(length > 1e-6F) || !std::isfinite(length)) return identity();
  const float inv = 1.0F / length;
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Vector3 Quaternion::eulerAngles() const noexcept {
  // The matrix entries the z-x-y order leaves separable: m12 = -sin x, and m10, m11 are cos x
  // times sin z and cos z; m02 / m22 give y. x from both its sine and cosine keeps its precision
  // near straight up, where the arcsine alone would lose it.
  const float m12 = 2.0F * (y * z - w * x);
  const float m10 = 2.0F * (x * y + w * z);
  const float m11 = 1.0F - 2.0F * (x * x + z * z);
  const float cosX = std::hypot(m10, m11);
  const float ax = std::atan2(-m12, cosX);
  float ay = 0.0F;
  float az = 0.0F;
  if (cosX > 1e-6F) {
    ay = std::atan2(2.0F * (x * z + w * y), 1.0F - 2.0F * (x * x + y * y));
    az = std::atan2(m10, m11);
  } else {
    // Looking straight up or down, z and y turn about the same axis: all of it goes to y.
    ay = std::atan2(-2.0F * (x * z - w * y), 1.0F - 2.0F * (y * y + z * z));
  }
  return {Wrapped(ax * Mathf::Rad2Deg), Wrapped(ay * Mathf::Rad2Deg), Wrapped(az * Mathf::Rad2Deg)};
}

Vector3 operator*(Quaternion q, Vector3 v) noexcept {
  // v + 2w (u x v) + 2 u x (u x v), u the vector part.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Cross(u, v) * 2.0F;
  return v + t * q.w + Cross(u, t);
}

}  // namespace engine
