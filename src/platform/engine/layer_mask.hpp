#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

// The names of the 32 layers: the engine's own (0 "Default", 1 "TransparentFX", 2 "Ignore
// Raycast", 4 "Water", 5 "UI") and the project's, which the application names at start-up.
// Main thread only.
class LayerMask {
 public:
  static constexpr int kLayers = 32;
  static constexpr int kFirstUserLayer = 8;

  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name) noexcept;
  // Names a project layer (8 ... 31); an empty name clears it. Throws std::invalid_argument for
  // another layer.
  static void SetLayerName(int layer, std::string name);

 private:
  static std::array<std::string, kLayers>& Names();
};

}  // namespace engine
