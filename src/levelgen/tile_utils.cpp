/*
 * Turns position ids into signed grid cells and compares two cells.
 */
#include "levelgen/tile_utils.hpp"

#include <cstdlib>

engine::Vector2Int TileUtils::IdToV2(std::int32_t id) {
  const std::int32_t r = id % 10000;
  int x = r % 50;
  int y = r / 50;
  // Id 20103 leaves 103, giving (3, 2), then (3, -2).
  if ((id >= 10001 && id <= 19999) || id >= 30001) x = -x;
  if (id >= 20001) y = -y;
  return {x, y};
}

bool TileUtils::Collide(std::int32_t id, std::int32_t id2) {
  const auto a = IdToV2(id);
  const auto b = IdToV2(id2);
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}
