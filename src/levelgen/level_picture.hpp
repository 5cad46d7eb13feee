#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/texture.hpp"
#include "platform/engine/vector3_int.hpp"

// A picture of a level for designers: each tile a rectangle at its grid cell, higher layers
// drawn over lower ones and shifted up-left a little per layer, filled with a colour per kind
// and numbered with the kind; deck tiles carry a dark corner mark.
class LevelPicture {
 public:
  static constexpr int kPixelsPerStep = 14;
  static constexpr int kLayerShift = 3;

  // `kinds` holds one value per tile of `layout`; throws std::invalid_argument otherwise.
  static std::unique_ptr<engine::Texture2D> Draw(const engine::Vector3IntList& layout,
                                                 const std::vector<std::int32_t>& kinds);
  // Draws and writes a PNG file; throws std::runtime_error when the file cannot be written.
  static void WritePng(const std::filesystem::path& file, const engine::Vector3IntList& layout,
                       const std::vector<std::int32_t>& kinds);
};
