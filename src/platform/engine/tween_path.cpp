/*
 * Measures a curve through a list of points once, when it is built, and afterwards finds the point
 * at a given share of its length. The constructor checks the points, closes the path if needed and
 * walks the segments through SegmentPoint, adding up the chords in cumulative_. Evaluate searches
 * that table and asks SegmentPoint for the place between two samples, so equal steps of progress
 * cover nearly equal distances. FacingAlong stands apart and turns a direction into a rotation.
 */
#include "platform/engine/tween_path.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/mathf.hpp"

namespace engine {
namespace {

float Distance(Vector3 a, Vector3 b) noexcept {
  const Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Gives b at u = 0 and c at u = 1; a and d only shape the bend, the slope at b being (c - a) / 2.
// Neighbouring segments therefore meet with the same slope.
Vector3 CatmullRom(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float u) noexcept {
  const float u2 = u * u;
  const float u3 = u2 * u;
  auto axis = [&](float pa, float pb, float pc, float pd) {
    return 0.5F * ((-pa + 3 * pb - 3 * pc + pd) * u3 + (2 * pa - 5 * pb + 4 * pc - pd) * u2 +
                   (-pa + pc) * u + 2 * pb);
  };
  return {axis(a.x, b.x, c.x, d.x), axis(a.y, b.y, c.y, d.y), axis(a.z, b.z, c.z, d.z)};
}

}  // namespace

TweenPath::TweenPath(std::vector<Vector3> points, PathType type, int resolution, bool closed)
    : points_(std::move(points)), type_(type), closed_(closed) {
  if (points_.size() < 2) throw std::invalid_argument("a path needs at least two points");
  if (points_.size() > kMaxPoints) {
    throw std::invalid_argument("a path of " + std::to_string(points_.size()) +
                                " points is longer than " + std::to_string(kMaxPoints));
  }
  for (const Vector3& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw std::invalid_argument("a path point is not a finite number");
    }
  }
  // A closed path repeats its first point at the end, so the way back is a segment like the
  // others.
  if (closed_ && points_.front() != points_.back()) points_.push_back(points_.front());
  if (!closed_ && points_.size() > 2 && points_.front() == points_.back()) closed_ = true;

  const std::size_t segments = points_.size() - 1;
  const auto wanted = static_cast<std::size_t>(std::max(1, resolution));
  // The cap is shared among the segments: 50000 segments get at most 20 samples each, whatever
  // resolution asks for.
  samplesPerSegment_ =
      static_cast<int>(std::max<std::size_t>(1, std::min(wanted, kMaxSamples / segments)));
  if (type_ == PathType::Linear) samplesPerSegment_ = 1;
  cumulative_.reserve(segments * static_cast<std::size_t>(samplesPerSegment_) + 1);
  // Sample i of segment s lands at index s * samplesPerSegment_ + i; Evaluate undoes this to find
  // the segment.
  cumulative_.push_back(0);
  Vector3 previous = points_.front();
  for (std::size_t s = 0; s < segments; ++s) {
    for (int i = 1; i <= samplesPerSegment_; ++i) {
      const Vector3 p =
          SegmentPoint(s, static_cast<float>(i) / static_cast<float>(samplesPerSegment_));
      length_ += Distance(previous, p);
      cumulative_.push_back(length_);
      previous = p;
    }
  }
}

Vector3 TweenPath::SegmentPoint(std::size_t segment, float u) const noexcept {
  const Vector3 b = points_[segment];
  const Vector3 c = points_[segment + 1];
  if (type_ == PathType::Linear) return b + (c - b) * u;
  const std::size_t last = points_.size() - 1;
  // Phantom ends continue the first and last segments straight on, or wrap across the seam.
  Vector3 a;
  if (segment > 0) {
    a = points_[segment - 1];
  } else {
    // The last point of a closed path is the first again, so the true neighbour lies one further
    // in. For A B C A, the segment from A to B takes C here, and the one from C to A takes B
    // below.
    a = closed_ ? points_[last - 1] : b + (b - c);
  }
  Vector3 d;
  if (segment + 2 <= last) {
    d = points_[segment + 2];
  } else {
    d = closed_ ? points_[1] : c + (c - b);
  }
  return CatmullRom(a, b, c, d, u);
}

Vector3 TweenPath::Evaluate(float progress) const noexcept {
  // Written as a negation so that a progress that is not a number also gives the start.
  if (!(progress > 0.0F)) return points_.front();
  if (progress >= 1.0F) return points_.back();
  const float wanted = progress * length_;
  if (length_ <= 0.0F) return points_.front();
  // Finds the first sample at or past the wanted length; index is at least 1 so that there is a
  // sample before it.
  const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), wanted);
  const auto index =
      static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
  const float before = cumulative_[index - 1];
  const float after = cumulative_[index];
  const float fraction = after > before ? (wanted - before) / (after - before) : 0.0F;
  const std::size_t sample = index - 1;
  const auto perSegment = static_cast<std::size_t>(samplesPerSegment_);
  // With 10 samples a segment, index 24 is sample 23: segment 2, and with a fraction of 0.5, u =
  // 0.35.
  const std::size_t segment = sample / perSegment;
  const float u =
      (static_cast<float>(sample % perSegment) + fraction) / static_cast<float>(perSegment);
  return SegmentPoint(segment, u);
}

// Writes rotation only when it returns true, so the caller's value survives a direction too short
// to face. kTiny is compared with squared lengths, which makes the limit a length of 1e-6.
bool FacingAlong(Vector3 direction, PathMode mode, Quaternion& rotation) noexcept {
  constexpr float kTiny = 1e-12F;
  auto sqrLength = [](Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; };
  switch (mode) {
    case PathMode::Ignore:
      return false;
    case PathMode::Full3D:
      if (sqrLength(direction) <= kTiny) return false;
      rotation = Quaternion::LookRotation(direction);
      return true;
    case PathMode::TopDown2D:
      // Flattened before the test, so a direction straight up or down leaves nothing to face.
      direction.y = 0;
      if (sqrLength(direction) <= kTiny) return false;
      rotation = Quaternion::LookRotation(direction);
      return true;
    case PathMode::Sidescroller2D:
      if (direction.x * direction.x + direction.y * direction.y <= kTiny) return false;
      rotation = Quaternion::Euler(0, 0, std::atan2(direction.y, direction.x) * Mathf::Rad2Deg);
      return true;
  }
  return false;
}

}  // namespace engine
