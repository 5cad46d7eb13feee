#pragma once

#include <array>

#include "platform/engine/quaternion.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// A 4 x 4 matrix for placing points: column vectors, so A * B applies B first.
struct Matrix4x4 {
  // m[row][column].
  std::array<std::array<float, 4>, 4> m{};

  static Matrix4x4 Identity() noexcept;
  static Matrix4x4 Translate(Vector3 offset) noexcept;
  static Matrix4x4 Scale(Vector3 factors) noexcept;
  static Matrix4x4 Rotate(Quaternion rotation) noexcept;
  // Scales, then turns, then moves: a transform's place in its parent.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) noexcept;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) noexcept;
  friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

  Vector3 MultiplyPoint3x4(Vector3 point) const noexcept {
    return {m[0][0] * point.x + m[0][1] * point.y + m[0][2] * point.z + m[0][3],
            m[1][0] * point.x + m[1][1] * point.y + m[1][2] * point.z + m[1][3],
            m[2][0] * point.x + m[2][1] * point.y + m[2][2] * point.z + m[2][3]};
  }
  Vector3 MultiplyVector(Vector3 vector) const noexcept {
    return {m[0][0] * vector.x + m[0][1] * vector.y + m[0][2] * vector.z,
            m[1][0] * vector.x + m[1][1] * vector.y + m[1][2] * vector.z,
            m[2][0] * vector.x + m[2][1] * vector.y + m[2][2] * vector.z};
  }
  bool isIdentity() const noexcept { return *this == Identity(); }
  // The inverse of an affine matrix; a singular one gives the identity rather than infinities.
  Matrix4x4 inverse() const noexcept;
};

}  // namespace engine
