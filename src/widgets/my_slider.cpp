/*
 * Shapes an input through the custom curve or Evaluate, then sets the fill's visibility and the
 * slider value from the result.
 */
#include "widgets/my_slider.hpp"

#include <cmath>

#include "platform/engine/game_object.hpp"

float MySlider::Evaluate(float t) {
  // An input of 0.2 gives 0.4 * (1 - 0.5^2.5), about 0.33.
  if (t <= 0.4F) return 0.4F * (1.0F - std::pow(1.0F - t / 0.4F, 2.5F));
  if (t > 0.7F) {
    float a = (t - 0.7F) / 0.3F;
    // An input of 0.85 gives a = 0.5, then 2^-1.5, about 0.35, and so returns about 0.81; an input
    // of 1 returns 1.
    if (a > 0.2F) a = std::pow(2.0F, 3.0F * a - 3.0F);
    return 0.7F + 0.3F * a;
  }
  return t;
}

void MySlider::Set(float input, bool /*sendCallback*/) {
  float shown = UseCurve ? curve.Evaluate(input) : Evaluate(input);
  if (std::isnan(shown)) shown = 0;
  if (engine::RectTransform* fill = fillRect.Get()) {
    fill->gameObject().SetActive(shown > displayMinValue);
  }
  set_value(shown);
}
