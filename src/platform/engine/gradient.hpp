#pragma once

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
  Color Evaluate(float time) const;

 private:
  std::vector<ColorKey> colorKeys_;
  std::vector<AlphaKey> alphaKeys_;
};

// Written {"colorKeys": [{"color": [r, g, b, a], "time": t}], "alphaKeys": [{"alpha": a,
// "time": t}]}; colours as [r, g, b] or [r, g, b, a] or {"r": .., "g": .., "b": .., "a": ..}.
void from_json(const nlohmann::json& json, Color& value);
void from_json(const nlohmann::json& json, Gradient& value);

}  // namespace engine
