#pragma once

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A keyframed function of one variable. Between keys it is the cubic Hermite spline of the two
// keys' values and tangents; before the first key and after the last it holds their values.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // A flat curve at value over [0, 1].
  static AnimationCurve Constant(float value);

  // Keeps keys ordered by time; a key at an existing time replaces nothing and is refused (-1).
  // Returns the new key's index. The two-argument form gives the key flat tangents. Throws
  // std::invalid_argument for a time that is NaN or infinite (so do Linear and the constructor).
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);

  // NaN for a NaN time.
  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const noexcept { return keys_; }
  int length() const noexcept { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
