#include "platform/engine/min_max_curve.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// NaN reads as 0 and infinities as a large finite value, so that a limit further on still sees
// "too big" and clamps it with its log line.
float Finite(float value) { return std::isnan(value) ? 0.0F : std::clamp(value, -1.0e9F, 1.0e9F); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float MinMaxCurve::Evaluate(float time, float lerp) const {
  switch (mode) {
    case Mode::Constant:
      return Finite(constant);
    case Mode::TwoConstants:
      return Finite(Mix(constantMin, constantMax, lerp));
    case Mode::Curve:
      return Finite(curve.Evaluate(time) * curveMultiplier);
    case Mode::TwoCurves:
      return Finite(Mix(curveMin.Evaluate(time), curveMax.Evaluate(time), lerp) * curveMultiplier);
  }
  return 0.0F;
}

Color Lerp(const Color& a, const Color& b, float t) noexcept {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

Color MinMaxGradient::Evaluate(float time, float lerp) const {
  switch (mode) {
    case Mode::Color:
      return color;
    case Mode::TwoColors:
      return Lerp(colorMin, colorMax, lerp);
    case Mode::Gradient:
      return gradient.Evaluate(time);
    case Mode::TwoGradients:
      return Lerp(gradientMin.Evaluate(time), gradientMax.Evaluate(time), lerp);
  }
  return color;
}

}  // namespace engine
