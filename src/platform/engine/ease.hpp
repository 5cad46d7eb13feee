#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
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
// Linear. Inline, as the tween service calls it for every tween in every frame.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t,
                                             float overshoot = kDefaultOvershoot) noexcept;

// The ease by its name ("OutQuad"), as scripts and templates give it; none for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name) noexcept;

namespace detail {

constexpr float kPi = std::numbers::pi_v<float>;

inline float OutBounce(float t) noexcept {
  constexpr float n = 7.5625F;
  constexpr float d = 2.75F;
  if (t < 1.0F / d) return n * t * t;
  if (t < 2.0F / d) {
    t -= 1.5F / d;
    return n * t * t + 0.75F;
  }
  if (t < 2.5F / d) {
    t -= 2.25F / d;
    return n * t * t + 0.9375F;
  }
  t -= 2.625F / d;
  return n * t * t + 0.984375F;
}

// Elastic with amplitude 1 and a period of 0.3 of the duration (0.45 for the in-out form).
inline float OutElastic(float t) noexcept {
  if (t <= 0.0F || t >= 1.0F) return t <= 0.0F ? 0.0F : 1.0F;
  constexpr float period = 0.3F;
  return std::pow(2.0F, -10.0F * t) * std::sin((t - period / 4.0F) * (2.0F * kPi) / period) + 1.0F;
}

inline float InElastic(float t) noexcept { return 1.0F - OutElastic(1.0F - t); }

inline float InOutElastic(float t) noexcept {
  if (t <= 0.0F || t >= 1.0F) return t <= 0.0F ? 0.0F : 1.0F;
  constexpr float period = 0.45F;
  const float s = t * 2.0F - 1.0F;
  const float wave = std::sin((s - period / 4.0F) * (2.0F * kPi) / period);
  if (s < 0.0F) return -0.5F * std::pow(2.0F, 10.0F * s) * wave;
  return 0.5F * std::pow(2.0F, -10.0F * s) * wave + 1.0F;
}

inline float Power(float t, int n) noexcept {
  float r = 1.0F;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

inline float InPower(float t, int n) noexcept { return Power(t, n); }
inline float OutPower(float t, int n) noexcept { return 1.0F - Power(1.0F - t, n); }
inline float InOutPower(float t, int n) noexcept {
  return t < 0.5F ? 0.5F * Power(2.0F * t, n) : 1.0F - 0.5F * Power(2.0F - 2.0F * t, n);
}

}  // namespace detail

[[gnu::always_inline]] inline float Evaluate(Ease ease, float t, float overshoot) noexcept {
  if (std::isnan(t)) t = 0.0F;
  t = std::clamp(t, 0.0F, 1.0F);
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0F - std::cos(t * detail::kPi / 2.0F);
    case Ease::OutSine:
      return std::sin(t * detail::kPi / 2.0F);
    case Ease::InOutSine:
      return -0.5F * (std::cos(detail::kPi * t) - 1.0F);
    case Ease::InQuad:
      return detail::InPower(t, 2);
    case Ease::OutQuad:
      return detail::OutPower(t, 2);
    case Ease::InOutQuad:
      return detail::InOutPower(t, 2);
    case Ease::InCubic:
      return detail::InPower(t, 3);
    case Ease::OutCubic:
      return detail::OutPower(t, 3);
    case Ease::InOutCubic:
      return detail::InOutPower(t, 3);
    case Ease::InQuart:
      return detail::InPower(t, 4);
    case Ease::OutQuart:
      return detail::OutPower(t, 4);
    case Ease::InOutQuart:
      return detail::InOutPower(t, 4);
    case Ease::InQuint:
      return detail::InPower(t, 5);
    case Ease::OutQuint:
      return detail::OutPower(t, 5);
    case Ease::InOutQuint:
      return detail::InOutPower(t, 5);
    case Ease::InExpo:
      return t <= 0.0F ? 0.0F : std::pow(2.0F, 10.0F * (t - 1.0F));
    case Ease::OutExpo:
      return t >= 1.0F ? 1.0F : 1.0F - std::pow(2.0F, -10.0F * t);
    case Ease::InOutExpo:
      if (t <= 0.0F || t >= 1.0F) return t;
      return t < 0.5F ? 0.5F * std::pow(2.0F, 20.0F * t - 10.0F)
                      : 1.0F - 0.5F * std::pow(2.0F, -20.0F * t + 10.0F);
    case Ease::InCirc:
      return 1.0F - std::sqrt(1.0F - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0F - (t - 1.0F) * (t - 1.0F));
    case Ease::InOutCirc:
      return t < 0.5F ? 0.5F * (1.0F - std::sqrt(1.0F - 4.0F * t * t))
                      : 0.5F * (std::sqrt(1.0F - (2.0F * t - 2.0F) * (2.0F * t - 2.0F)) + 1.0F);
    case Ease::InElastic:
      return detail::InElastic(t);
    case Ease::OutElastic:
      return detail::OutElastic(t);
    case Ease::InOutElastic:
      return detail::InOutElastic(t);
    case Ease::InBack:
      return t * t * ((s + 1.0F) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0F;
      return u * u * ((s + 1.0F) * u + s) + 1.0F;
    }
    case Ease::InOutBack: {
      const float k = s * 1.525F;
      const float u = 2.0F * t;
      if (u < 1.0F) return 0.5F * u * u * ((k + 1.0F) * u - k);
      const float v = u - 2.0F;
      return 0.5F * (v * v * ((k + 1.0F) * v + k) + 2.0F);
    }
    case Ease::InBounce:
      return 1.0F - detail::OutBounce(1.0F - t);
    case Ease::OutBounce:
      return detail::OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5F ? 0.5F * (1.0F - detail::OutBounce(1.0F - 2.0F * t))
                      : 0.5F * detail::OutBounce(2.0F * t - 1.0F) + 0.5F;
  }
  return t;
}

}  // namespace engine
