#include "platform/engine/ease.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) noexcept {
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
float OutElastic(float t) noexcept {
  if (t <= 0.0F || t >= 1.0F) return t <= 0.0F ? 0.0F : 1.0F;
  constexpr float period = 0.3F;
  return std::pow(2.0F, -10.0F * t) * std::sin((t - period / 4.0F) * (2.0F * kPi) / period) + 1.0F;
}

float InElastic(float t) noexcept { return 1.0F - OutElastic(1.0F - t); }

float InOutElastic(float t) noexcept {
  if (t <= 0.0F || t >= 1.0F) return t <= 0.0F ? 0.0F : 1.0F;
  constexpr float period = 0.45F;
  const float s = t * 2.0F - 1.0F;
  const float wave = std::sin((s - period / 4.0F) * (2.0F * kPi) / period);
  if (s < 0.0F) return -0.5F * std::pow(2.0F, 10.0F * s) * wave;
  return 0.5F * std::pow(2.0F, -10.0F * s) * wave + 1.0F;
}

float Power(float t, int n) noexcept {
  float r = 1.0F;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InPower(float t, int n) noexcept { return Power(t, n); }
float OutPower(float t, int n) noexcept { return 1.0F - Power(1.0F - t, n); }
float InOutPower(float t, int n) noexcept {
  return t < 0.5F ? 0.5F * Power(2.0F * t, n) : 1.0F - 0.5F * Power(2.0F - 2.0F * t, n);
}

constexpr std::array<std::pair<std::string_view, Ease>, 32> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
    {"Custom", Ease::Custom},
}};

}  // namespace

float Evaluate(Ease ease, float t, float overshoot) noexcept {
  if (std::isnan(t)) t = 0.0F;
  t = std::clamp(t, 0.0F, 1.0F);
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0F - std::cos(t * kPi / 2.0F);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0F);
    case Ease::InOutSine:
      return -0.5F * (std::cos(kPi * t) - 1.0F);
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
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
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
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
      return 1.0F - OutBounce(1.0F - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5F ? 0.5F * (1.0F - OutBounce(1.0F - 2.0F * t))
                      : 0.5F * OutBounce(2.0F * t - 1.0F) + 0.5F;
  }
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) noexcept {
  for (const auto& [text, ease] : kNames) {
    if (text == name) return ease;
  }
  return std::nullopt;
}

}  // namespace engine
