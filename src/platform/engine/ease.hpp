#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The easing functions of the tween service: each maps normalised time [0, 1] to progress, 0 at
// the start and 1 at the end (Back and Elastic overshoot in between). Custom stands for an
// animation curve held by the tween itself.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Custom,
};

// What a tween eases with unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The overshoot of the Back easings unless told otherwise.
inline constexpr float kDefaultOvershoot = 1.70158F;

// Progress at normalised time t (clamped to [0, 1]). Custom has no curve here and reads as
// Linear.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot) noexcept;

// The ease by its name ("OutQuad"), as scripts and templates give it; none for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name) noexcept;

}  // namespace engine
