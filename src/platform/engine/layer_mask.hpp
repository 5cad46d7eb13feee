#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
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
  // Empty for a layer without a name or outside 0 ... 31.
  static std::string LayerToName(int layer);
  // The mask of the named layers; names no layer has add nothing.
  static std::int32_t GetMask(std::initializer_list<std::string_view> names) noexcept;
  // Names a project layer (8 ... 31); an empty name clears it. Throws std::invalid_argument for
  // another layer.
  static void SetLayerName(int layer, std::string name);

 private:
  static std::array<std::string, kLayers>& Names();
};

}  // namespace engine
