#pragma once

#include <cstdint>

#include "platform/engine/vector2.hpp"

// Where a tile lies in a level picture, in pixels: shared by the picture and by the player who
// reads covered tiles' colours at their edges, so that what a simulated player sees is what the
// picture shows. Higher layers are shifted up and left a few pixels per layer, the way the
// board draws its stacks, so a covered tile's colour shows along its edges unless the tiles
// above hide it entirely.
struct TileGeometry {
  static constexpr int kPixelsPerStep = 14;
  static constexpr int kTileSteps = 2;
  static constexpr int kTilePixels = kTileSteps * kPixelsPerStep;
  static constexpr int kBorder = 2;  // dark outline inside the tile's square
  static constexpr int kLayerShift = 5;
  // Layers far apart would stretch the picture; the shift is only a hint of height.
  static constexpr int kMostLift = 40;

  // Lower-left corner of a tile (y grows upwards) for a cell and a lift (layers above the
  // lowest), before the picture's margin and offsets.
  static engine::Vector2Int Corner(engine::Vector2Int cell, int lift) {
    return {cell.x * kPixelsPerStep - lift * kLayerShift,
            cell.y * kPixelsPerStep + lift * kLayerShift};
  }
  static int Lift(std::int32_t layer, std::int32_t lowest) {
    const std::int64_t lift = std::int64_t{layer} - lowest;
    return static_cast<int>(lift < kMostLift ? lift : kMostLift);
  }
};
