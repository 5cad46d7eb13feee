#pragma once

#include "platform/engine/animation_curve.hpp"
#include "platform/engine/slider.hpp"

// A slider whose shown value follows a shaped response to its input: a quick rise below 0.4, a
// straight middle and a steep run to the end above 0.7 (or a curve of the content's own), with
// the fill hidden while the value is at most displayMinValue.
class MySlider : public engine::Slider {
 public:
  engine::AnimationCurve curve;
  bool UseCurve = false;
  float displayMinValue = 0.01F;

  static float Evaluate(float t);
  // Sets the slider from `input` through the response; `sendCallback` is kept for callers that
  // pass it (this slider tells no one of changes).
  void Set(float input, bool sendCallback = true);
};
