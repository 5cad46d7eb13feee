#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/quaternion.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

enum class PathType { Linear, CatmullRom };

// How a path tween that looks ahead turns its target: Full3D faces the way along the path with y
// up; TopDown2D turns only about y (the path seen from above); Sidescroller2D turns only about z,
// so the target's right (x) points along the path, as a picture on the interface would; Ignore
// never turns it.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };

// The rotation that faces `direction` under `mode`; false when the mode ignores turning or the
// direction has nothing left to face once the mode has flattened it.
bool FacingAlong(Vector3 direction, PathMode mode, Quaternion& rotation) noexcept;

// The curve a path tween follows through its points (the tween's start point first), walked at
// constant speed: each segment is sampled `resolution` times to measure its length, and
// progress p in [0, 1] is the point at p of the total length. A path whose last point equals its
// first (or one made closed) loops smoothly across the seam.
class TweenPath {
 public:
  // Outside input: a path may hold at most this many points and is sampled at most this many
  // times in all (longer ones are sampled more coarsely), so memory stays bounded.
  static constexpr std::size_t kMaxPoints = 100000;
  static constexpr std::size_t kMaxSamples = 1000000;

  // Throws std::invalid_argument for fewer than two points, more than kMaxPoints, or a point that
  // is not finite.
  TweenPath(std::vector<Vector3> points, PathType type, int resolution, bool closed);

  Vector3 Evaluate(float progress) const noexcept;
  float length() const noexcept { return length_; }
  const std::vector<Vector3>& points() const noexcept { return points_; }

 private:
  Vector3 SegmentPoint(std::size_t segment, float u) const noexcept;

  std::vector<Vector3> points_;
  PathType type_;
  bool closed_;
  int samplesPerSegment_;
  std::vector<float> cumulative_;  // length walked up to each sample, samplesPerSegment_ a segment
  float length_ = 0;
};

}  // namespace engine
