#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/play_move.hpp"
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

  // What a replayed play came to under the rules the search plays by.
  struct Replayed {
    bool legal = true;  // every move kept the rules
    bool lost = false;  // a pick filled the tray, and the play ended there
    bool cleared = false;
    std::size_t tilesLeft = 0;  // on the board and in the tray
    std::string fault;          // the first rule broken, with the move's number
  };

  // Referees a play (a simulated player's, say) through this check's own tray simulation. A
  // pick must take a free tile; a recall must take back the tile picked last, still in the
  // tray; a magnet must take, of one kind, the tiles its triple lacks; a shuffle must deal the
  // board's own kinds among every tile on it; nothing may follow a pick that filled the tray.
  // Throws std::invalid_argument when `layout` and `kinds` differ in length.
  static Replayed Replay(const engine::Vector3IntList& layout,
                         const std::vector<std::int32_t>& kinds,
                         const std::vector<PlayMove>& moves);

 private:
  std::size_t budget_;
};
