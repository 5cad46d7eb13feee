#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// The float helpers a game's scripts use for motion and layout, in single precision as a
// phone's engine computes them, so that scripts see the numbers they were written against.
struct Mathf {
  static constexpr float PI = 3.14159265358979F;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Deg2Rad = PI / 180.0F;
  static constexpr float Rad2Deg = 180.0F / PI;

  static float Clamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
  }
  static float Clamp01(float value) { return Clamp(value, 0.0F, 1.0F); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b: there is no position between equal ends.
  static float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0F : Clamp01((value - a) / (b - a));
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    return std::abs(target - current) <= maxDelta
               ? target
               : current + std::copysign(maxDelta, target - current);
  }
  static bool Approximately(float a, float b) {
    const float scale = std::max({1e-6F * std::max(std::abs(a), std::abs(b)), Epsilon * 8});
    return std::abs(b - a) < scale;
  }
  static float Sign(float value) { return value >= 0 ? 1.0F : -1.0F; }
  // Round to the nearest integer, halves to even, as the scripts' engine does.
  static float Round(float value) { return std::nearbyint(value); }
  // The integer forms saturate instead of overflowing on values out of range or not a number.
  static std::int32_t RoundToInt(float value) { return ToInt(std::nearbyint(value)); }
  static std::int32_t FloorToInt(float value) { return ToInt(std::floor(value)); }
  static std::int32_t CeilToInt(float value) { return ToInt(std::ceil(value)); }
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0F, length);
  }
  static float PingPong(float t, float length) {
    const float repeated = Repeat(t, length * 2.0F);
    return length - std::abs(repeated - length);
  }
  // Moves `current` towards `target` as a critically damped spring that would take about
  // `smoothTime` seconds, carrying `velocity` from call to call; never past the target.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001F, smoothTime);
    const float omega = 2.0F / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0F / (1.0F + x + 0.48F * x * x + 0.235F * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((goal - current > 0.0F) == (output > goal)) {
      output = goal;
      velocity = deltaTime > 0 ? (output - goal) / deltaTime : 0.0F;
    }
    return output;
  }

 private:
  static std::int32_t ToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0F) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0F) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
  }
};

}  // namespace engine
