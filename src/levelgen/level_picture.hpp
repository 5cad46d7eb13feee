#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "levelgen/tile_geometry.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/vector3_int.hpp"

// A picture of a level for designers: each tile a rectangle at its grid cell, higher layers
// drawn over lower ones and shifted up-left a little per layer (TileGeometry), filled with a
// colour per kind and numbered with the kind; deck tiles carry a dark corner mark. A covered
// tile's colour shows along the edges the tiles above leave open.
class LevelPicture {
 public:
  static constexpr int kPixelsPerStep = TileGeometry::kPixelsPerStep;
  static constexpr int kLayerShift = TileGeometry::kLayerShift;
  static constexpr int kMostScale = 8;

  // `kinds` holds one value per tile of `layout`; throws std::invalid_argument otherwise, and
  // for a scale outside 1..kMostScale. Each pixel of the picture becomes scale x scale.
  static std::unique_ptr<engine::Texture2D> Draw(const engine::Vector3IntList& layout,
                                                 const std::vector<std::int32_t>& kinds,
                                                 int scale = 1);
  // Draws and writes a PNG file; throws std::runtime_error when the file cannot be written.
  static void WritePng(const std::filesystem::path& file, const engine::Vector3IntList& layout,
                       const std::vector<std::int32_t>& kinds, int scale = 1);
  // The colour of a kind, as the picture fills its tiles.
  static engine::Color32 KindColour(std::int32_t kind);
};
