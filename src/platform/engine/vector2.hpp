/*
 * Plain pairs of coordinates, float and int, zero by default and compared exactly, without
 * tolerance.
 */
#pragma once

namespace engine {

struct Vector2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector2Int {
  int x = 0;
  int y = 0;
  friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

}  // namespace engine
