/*
 * Keeps a single table of layer names, built on first use and shared by lookup and renaming, so a
 * name set at start-up is found by later lookups.
 */
#include "platform/engine/layer_mask.hpp"

#include <stdexcept>
#include <utility>

namespace engine {

std::array<std::string, LayerMask::kLayers>& LayerMask::Names() {
  static std::array<std::string, kLayers> names{"Default", "TransparentFX", "Ignore Raycast",
                                                "",        "Water",         "UI"};
  return names;
}

int LayerMask::NameToLayer(std::string_view name) noexcept {
  // Unnamed layers hold empty strings, which an empty name would otherwise match.
  if (name.empty()) return -1;
  const auto& names = Names();
  // The lowest layer wins when two share a name.
  for (int layer = 0; layer < kLayers; ++layer) {
    if (names[static_cast<std::size_t>(layer)] == name) return layer;
  }
  return -1;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < kFirstUserLayer || layer >= kLayers) {
    throw std::invalid_argument("only layers 8 ... 31 take a project name");
  }
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace engine
