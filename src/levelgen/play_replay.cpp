/*
 * Replays moves onto a tray and a table of kinds, without tracking the board or checking that a
 * move was legal.
 */
#include "levelgen/play_replay.hpp"

#include <algorithm>
#include <stdexcept>

void PlayReplay::Apply(const PlayMove& move) {
  switch (move.type) {
    case PlayMove::Type::Pick: {
      const std::int32_t tile = move.tiles.at(0);
      const std::int32_t kind = KindOf(tile);
      tray_.push_back({tile, kind, ++picks_});
      if (std::count_if(tray_.begin(), tray_.end(),
                        [kind](const InTray& t) { return t.kind == kind; }) == 3)
        Vanish(kind);
      break;
    }
    case PlayMove::Type::Recall:
      // picks_ is not lowered, so a tile picked again after a recall gets a new number.
      if (!tray_.empty()) tray_.pop_back();
      break;
    case PlayMove::Type::Magnet:
      // The magnet's tiles come straight from the board and never enter tray_; the first one only
      // tells which kind to drop.
      if (!move.tiles.empty()) Vanish(KindOf(move.tiles.front()));
      break;
    case PlayMove::Type::Shuffle:
      if (move.tiles.size() != move.kinds.size())
        throw std::out_of_range("PlayReplay: a shuffle needs one kind per tile");
      for (std::size_t n = 0; n < move.tiles.size(); ++n)
        kinds_.at(static_cast<std::size_t>(move.tiles[n])) = move.kinds[n];
      break;
  }
}

void PlayReplay::Vanish(std::int32_t kind) {
  std::erase_if(tray_, [kind](const InTray& t) { return t.kind == kind; });
}
