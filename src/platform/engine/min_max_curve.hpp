#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/animation_curve.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/gradient.hpp"

namespace engine {

// A particle value that is a constant, a curve over a normalised time, or random between two
// of either. `lerp` (0 ... 1) picks where between the two a particle lies; it is drawn once per
// particle, so one particle's value moves smoothly along its own path.
struct MinMaxCurve {
  enum class Mode { Constant, Curve, TwoCurves, TwoConstants };

  MinMaxCurve() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a number stands for a constant, as content writes
  // it
  MinMaxCurve(float value) : constant(value) {}
  static MinMaxCurve Between(float low, float high) {
    MinMaxCurve c;
    c.mode = Mode::TwoConstants;
    c.constantMin = low;
    c.constantMax = high;
    return c;
  }

  static MinMaxCurve Of(AnimationCurve keys, float multiplier = 1.0F) {
    MinMaxCurve c;
    c.mode = Mode::Curve;
    c.curve = std::move(keys);
    c.curveMultiplier = multiplier;
    return c;
  }

  Mode mode = Mode::Constant;
  float constant = 0.0F;
  float constantMin = 0.0F;
  float constantMax = 0.0F;
  float curveMultiplier = 1.0F;
  AnimationCurve curve;
  AnimationCurve curveMin;
  AnimationCurve curveMax;

  // NaN reads as 0 and infinities as ±1e9, so one bad key cannot spread NaN through a system
  // (and a limit further on still sees "too big" and clamps it with its log line). Inline, as
  // every step of every particle asks.
  float Evaluate(float time, float lerp = 0.0F) const {
    switch (mode) {
      case Mode::Constant:
        return Finite(constant);
      case Mode::TwoConstants:
        return Finite(Mix(constantMin, constantMax, lerp));
      case Mode::Curve:
        return Finite(curve.Evaluate(time) * curveMultiplier);
      case Mode::TwoCurves:
        return Finite(Mix(curveMin.Evaluate(time), curveMax.Evaluate(time), lerp) *
                      curveMultiplier);
    }
    return 0.0F;
  }
  // Whether Evaluate reads `lerp`: a caller may skip drawing one otherwise.
  bool between() const noexcept { return mode == Mode::TwoConstants || mode == Mode::TwoCurves; }

 private:
  static float Finite(float value) {
    return std::isnan(value) ? 0.0F : std::clamp(value, -1.0e9F, 1.0e9F);
  }
  static float Mix(float a, float b, float t) { return a + (b - a) * t; }
};

struct MinMaxGradient {
  enum class Mode { Color, Gradient, TwoColors, TwoGradients };

  MinMaxGradient() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a colour stands for a constant one
  MinMaxGradient(Color value) : color(value) {}

  Mode mode = Mode::Color;
  Color color{1, 1, 1, 1};
  Color colorMin{1, 1, 1, 1};
  Color colorMax{1, 1, 1, 1};
  Gradient gradient;
  Gradient gradientMin;
  Gradient gradientMax;

  Color Evaluate(float time, float lerp = 0.0F) const;
  // Whether Evaluate reads `lerp`.
  bool between() const noexcept { return mode == Mode::TwoColors || mode == Mode::TwoGradients; }
};

inline Color Lerp(const Color& a, const Color& b, float t) noexcept {
  const auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// Inline, as the colour of every particle of a frame is worked out with it.
inline Color MinMaxGradient::Evaluate(float time, float lerp) const {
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
inline Color operator*(const Color& a, const Color& b) noexcept {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine
