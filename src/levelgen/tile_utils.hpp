#pragma once

#include <cstdint>

#include "platform/engine/vector2.hpp"
#include "platform/engine/vector4.hpp"

// Geometry of position ids. An id's remainder mod 10000 holds row * 50 + column; the thousands
// above it pick the quadrant: 0-9999 (+x,+y), 10001-19999 (-x,+y), 20001-29999 (+x,-y),
// 30001 and above (-x,-y). Coordinates count grid steps; a tile spans two steps each way.
class TileUtils {
 public:
  static engine::Vector2Int IdToV2(std::int32_t id);
  // True when the two cells are at most one step apart on both axes (equal ids collide).
  static bool Collide(std::int32_t id, std::int32_t id2);
};
