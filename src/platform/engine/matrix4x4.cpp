/*
 * Builds placing matrices, multiplies them and inverts them, each function returning a new matrix.
 * TRS is the general form: Rotate goes through it with no offset and unit scale, and it falls back
 * on Translate and Scale when nothing is turned. The inverse takes the bottom row to be 0, 0, 0, 1
 * and never reads it.
 */
#include "platform/engine/matrix4x4.hpp"

#include <cmath>
#include <cstddef>

namespace engine {

Matrix4x4 Matrix4x4::Identity() noexcept {
  Matrix4x4 r;
  for (std::size_t i = 0; i < 4; ++i) r.m[i][i] = 1.0F;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) noexcept {
  Matrix4x4 r = Identity();
  r.m[0][3] = offset.x;
  r.m[1][3] = offset.y;
  r.m[2][3] = offset.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 factors) noexcept {
  Matrix4x4 r = Identity();
  r.m[0][0] = factors.x;
  r.m[1][1] = factors.y;
  r.m[2][2] = factors.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) noexcept {
  return TRS(Vector3{}, rotation, Vector3::One());
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) noexcept {
  const Quaternion& q = rotation;
  if (q.isIdentity()) return Translate(position) * Scale(scale);
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = Identity();
  // Each column carries one axis's scale, so scaling happens before the turn. The terms assume a
  // unit quaternion: a quarter turn about z has zz = wz = 0.5 and sends (1, 0, 0) to (0, scale.x,
  // 0) before the move.
  r.m[0] = {(1.0F - 2.0F * (yy + zz)) * scale.x, 2.0F * (xy - wz) * scale.y,
            2.0F * (xz + wy) * scale.z, position.x};
  r.m[1] = {2.0F * (xy + wz) * scale.x, (1.0F - 2.0F * (xx + zz)) * scale.y,
            2.0F * (yz - wx) * scale.z, position.y};
  r.m[2] = {2.0F * (xz - wy) * scale.x, 2.0F * (yz + wx) * scale.y,
            (1.0F - 2.0F * (xx + yy)) * scale.z, position.z};
  return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) noexcept {
  Matrix4x4 r;
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      float sum = 0.0F;
      for (std::size_t k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Matrix4x4 Matrix4x4::inverse() const noexcept {
  // The linear 3 x 3 part by cofactors, then the translation carried through it.
  const auto& a = m;
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // NaN would pass the comparison, hence the finite test. The limit is absolute: a scale of
  // 0.00001 on each axis gives about 1e-15 and counts as singular.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12F) return Identity();
  const float inv = 1.0F / det;
  Matrix4x4 r = Identity();
  // The first row's cofactors fill the first column, as the inverse needs them transposed.
  r.m[0][0] = c00 * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][0] = c01 * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][0] = c02 * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  const Vector3 t{a[0][3], a[1][3], a[2][3]};
  // Undoing x * 2 + 6 is x * 0.5 - 3: the offset goes through the inverted linear part, then
  // changes sign.
  const Vector3 moved = r.MultiplyVector(t);
  r.m[0][3] = -moved.x;
  r.m[1][3] = -moved.y;
  r.m[2][3] = -moved.z;
  return r;
}

}  // namespace engine
