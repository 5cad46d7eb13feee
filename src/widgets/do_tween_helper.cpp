/*
 * Puts a control at its start value and hands the rest of the change to the engine's tween
 * service. The image and text calls both go through Colour, which needs only the engine::Graphic
 * they share, while the slider uses the value tween. The callback hangs on the tween's completion,
 * so for a null or dead control it is never called.
 */
#include "widgets/do_tween_helper.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/tween_service.hpp"

namespace {

void Colour(engine::Graphic* graphic, engine::Color from, engine::Color to, float time,
            DoTweenHelper::Callback callBack) {
  if (graphic == nullptr || !graphic->IsAlive()) return;
  // The tween is given only its end value, so the start has to be in place before it is created.
  graphic->set_color(from);
  engine::Tween& tween = graphic->engine().tweens().Color(*graphic, to, time);
  if (callBack) tween.OnComplete(std::move(callBack));
}

}  // namespace

void DoTweenHelper::TweenSlider(engine::Slider* slider, float fromValue, float toValue, float time,
                                Callback callBack) {
  if (slider == nullptr || !slider->IsAlive()) return;
  slider->set_value(fromValue);
  engine::Tween& tween = slider->engine().tweens().Value(*slider, toValue, time);
  if (callBack) tween.OnComplete(std::move(callBack));
}

void DoTweenHelper::TweenImageColor(engine::Image* image, engine::Color fromColor,
                                    engine::Color toColor, float time, Callback callBack) {
  Colour(image, fromColor, toColor, time, std::move(callBack));
}

void DoTweenHelper::TweenTextColor(engine::Text* text, engine::Color fromColor,
                                   engine::Color toColor, float time, Callback callBack) {
  Colour(text, fromColor, toColor, time, std::move(callBack));
}
