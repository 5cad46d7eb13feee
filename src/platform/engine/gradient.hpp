#pragma once

#include <algorithm>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/engine/color.hpp"

namespace engine {

// A colour that changes over a time from 0 to 1: colour keys and alpha keys, each sorted by
// time and blended linearly between neighbours. With no keys it is opaque white.
class Gradient {
 public:
  struct ColorKey {
    Color color;
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;
  };

  // At most kMaxKeys of each kind, as the interface editor allows; more throw
  // std::invalid_argument. The keys are sorted here.
  static constexpr std::size_t kMaxKeys = 8;
  void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);

  const std::vector<ColorKey>& colorKeys() const noexcept { return colorKeys_; }
  const std::vector<AlphaKey>& alphaKeys() const noexcept { return alphaKeys_; }
  // Inline, as the colour of every particle of a frame is worked out with it.
  Color Evaluate(float time) const {
    Color result{1, 1, 1, 1};
    std::size_t low = 0;
    std::size_t high = 0;
    float weight = 0;
    if (!colorKeys_.empty()) {
      Around(colorKeys_, time, low, high, weight);
      const Color& a = colorKeys_[low].color;
      const Color& b = colorKeys_[high].color;
      result.r = Lerp(a.r, b.r, weight);
      result.g = Lerp(a.g, b.g, weight);
      result.b = Lerp(a.b, b.b, weight);
    }
    if (!alphaKeys_.empty()) {
      Around(alphaKeys_, time, low, high, weight);
      result.a = Lerp(alphaKeys_[low].alpha, alphaKeys_[high].alpha, weight);
    }
    return result;
  }

 private:
  // The blend weight of `time` between the keys around it, and their indices.
  template <class Key>
  static void Around(const std::vector<Key>& keys, float time, std::size_t& low, std::size_t& high,
                     float& weight) {
    high = 0;
    while (high < keys.size() && keys[high].time < time) ++high;
    if (high == 0 || high == keys.size()) {
      low = high = std::min(high, keys.size() - 1);
      weight = 0;
      return;
    }
    low = high - 1;
    const float span = keys[high].time - keys[low].time;
    weight = span > 0 ? (time - keys[low].time) / span : 1;
  }
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }

  std::vector<ColorKey> colorKeys_;
  std::vector<AlphaKey> alphaKeys_;
};

// Written {"colorKeys": [{"color": [r, g, b, a], "time": t}], "alphaKeys": [{"alpha": a,
// "time": t}]}; colours as [r, g, b] or [r, g, b, a] or {"r": .., "g": .., "b": .., "a": ..}.
void from_json(const nlohmann::json& json, Color& value);
void from_json(const nlohmann::json& json, Gradient& value);

}  // namespace engine
