/*
 * Orders gradient keys by time and reads colours and gradients from JSON. The gradient reader
 * collects both key lists and passes them to SetKeys, so keys from a document get the same sorting
 * as keys set in code. Evaluate's search relies on that order.
 */
#include "platform/engine/gradient.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
  if (colorKeys.size() > kMaxKeys || alphaKeys.size() > kMaxKeys) {
    throw std::invalid_argument("a gradient has at most 8 colour keys and 8 alpha keys");
  }
  // Stable, so keys at the same time keep their given order: two colours at 0.5 make a hard step
  // from the first to the second.
  std::stable_sort(colorKeys.begin(), colorKeys.end(),
                   [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                   [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
  // Stored only after the size check, so a rejected call keeps the old keys.
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

void from_json(const nlohmann::json& json, Color& value) {
  if (json.is_array()) {
    if (json.size() < 3 || json.size() > 4) {
      throw std::invalid_argument("a colour is [r, g, b] or [r, g, b, a]");
    }
    value = Color{json[0].get<float>(), json[1].get<float>(), json[2].get<float>(),
                  json.size() == 4 ? json[3].get<float>() : 1.0F};
    return;
  }
  // Missing channels read as 0 but alpha as 1, so {"r": 1} is opaque red.
  value = Color{json.value("r", 0.0F), json.value("g", 0.0F), json.value("b", 0.0F),
                json.value("a", 1.0F)};
}

void from_json(const nlohmann::json& json, Gradient& value) {
  std::vector<Gradient::ColorKey> colorKeys;
  std::vector<Gradient::AlphaKey> alphaKeys;
  const auto& colors = json.value("colorKeys", nlohmann::json::array());
  const auto& alphas = json.value("alphaKeys", nlohmann::json::array());
  if (colors.size() > Gradient::kMaxKeys || alphas.size() > Gradient::kMaxKeys) {
    throw std::invalid_argument("a gradient has at most 8 colour keys and 8 alpha keys");
  }
  for (const auto& key : colors) {
    // The colour is required, and at() throws without it; a missing time means 0.
    colorKeys.push_back({key.at("color").get<Color>(), key.value("time", 0.0F)});
  }
  for (const auto& key : alphas) {
    alphaKeys.push_back({key.value("alpha", 1.0F), key.value("time", 0.0F)});
  }
  value.SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

}  // namespace engine
