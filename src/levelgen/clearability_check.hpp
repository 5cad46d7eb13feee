#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/vector3_int.hpp"

// Searches for an order of picks that clears a level with a seven-place tray, as a player would
// play it: a tile can be picked when no remaining tile that overlaps it lies on a higher layer;
// three alike in the tray vanish; a tray that fills up without a triple is a loss. It knows
// nothing of how the level was dealt, so it can check the generator's promise that its levels
// can be cleared.
class ClearabilityCheck {
 public:
  enum class Result { Clearable, NotClearable, Unknown };

  struct Verdict {
    Result result = Result::Unknown;
    std::vector<std::int32_t> picks;  // layout indices in pick order, when clearable
    std::size_t states = 0;           // positions examined
  };

  static constexpr int kTraySize = 7;
  static constexpr std::size_t kWalkedTiles = 1000000000;

  // The search first plays whole triples (quick on generated levels, but it skips some pick
  // orders), then tile by tile, which tries them all and alone may answer NotClearable.
  // `budget` bounds the positions each of the two examines, and kWalkedTiles the tiles both
  // visit together (each position walks the layout, so large layouts reach that first); past
  // either the answer is Unknown.
  explicit ClearabilityCheck(std::size_t budget = 200000) : budget_(budget) {}

  // `layout` holds (position id, layer, look) per tile, `kinds` one kind per tile. Throws
  // std::invalid_argument when the two lists differ in length.
  Verdict Check(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds) const;

  static std::string_view ToString(Result result);

 private:
  std::size_t budget_;
};
