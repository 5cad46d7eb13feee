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

}  // namespace engine
