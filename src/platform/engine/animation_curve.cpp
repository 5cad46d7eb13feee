/*
 * Builds a curve from keys in rising time order and evaluates it from the two keys around a time.
 * Every key enters through AddKey, so neighbouring keys have different times and Evaluate can use
 * a binary search.
 */
#include "platform/engine/animation_curve.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // The -1 for a repeated time is ignored, so the first key given for that time stays.
  for (const auto& key : keys) AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so a single key with v0 remains.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
  // From (0, 2) to (4, 10) the slope is 2; with both inner tangents equal to it, the cubic becomes
  // the line.
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float value) { return Linear(0, value, 1, value); }

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

int AnimationCurve::AddKey(const Keyframe& key) {
  // NaN would break the ordering every lookup relies on, and an infinite time leaves no span
  // to interpolate over.
  if (!std::isfinite(key.time)) throw std::invalid_argument("a key time must be a finite number");
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto index = at - keys_.begin();
  keys_.insert(at, key);
  return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  // NaN fails both range checks below, and the search would then end past the last key.
  if (std::isnan(t)) return t;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  const float s = (t - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. At s = 0.5 the
  // weights are 0.5, 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
