#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/engine/vector4.hpp"

// The built-in deal patterns, one row per difficulty level (0 easiest, 9 hardest), in two
// variants. Every value is a reach depth: 1 + the tiles still covering a tile, positive for a
// look tile, negative for a deck tile, 0 for none. The tables are filled on first use and never
// change; a repeated entry is an entry of its own and weighs twice in every random choice.
class HardConfig {
 public:
  using DoubleTable = std::vector<std::vector<engine::Vector4>>;
  using SingleTable = std::vector<std::vector<std::int32_t>>;
  using PairTable = std::vector<std::vector<engine::Vector2Int>>;
  using TripleTable = std::vector<std::vector<engine::Vector3Int>>;

  // Selects the variant while the game runs; the host itself never changes it.
  static inline std::int32_t HardConfigId = 0;
  // True while the process runs the game; tools that only generate levels leave it false and
  // so always see variant 0, whatever HardConfigId says.
  static inline bool RunningAsGame = false;

  static const DoubleTable& HardDouble_0();
  static const DoubleTable& HardDouble_1();
  static const SingleTable& Hard1_0();
  static const SingleTable& Hard1_1();
  static const PairTable& Hard2_0();
  static const PairTable& Hard2_1();
  static const TripleTable& Hard3_0();
  static const TripleTable& Hard3_1();

  static std::int32_t HardId();
  static const DoubleTable& HardDouble();
  static const SingleTable& Hard1();
  static const PairTable& Hard2();
  static const TripleTable& Hard3();
};
