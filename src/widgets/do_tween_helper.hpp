#pragma once

#include <functional>

#include "platform/engine/color.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"

// Tween shortcuts for scripts: each sets the control to the start value at once, tweens it to
// the end value with the default easing and calls back once on completion. An empty control
// does nothing.
class DoTweenHelper {
 public:
  using Callback = std::function<void()>;

  static void TweenSlider(engine::Slider* slider, float fromValue, float toValue, float time,
                          Callback callBack);
  static void TweenImageColor(engine::Image* image, engine::Color fromColor, engine::Color toColor,
                              float time, Callback callBack);
  static void TweenTextColor(engine::Text* text, engine::Color fromColor, engine::Color toColor,
                             float time, Callback callBack);
};
