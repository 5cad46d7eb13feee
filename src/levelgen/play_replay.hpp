#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levelgen/play_move.hpp"

// Follows a recorded play move by move from the level's kinds, so that what the tray held at
// each step can be shown and explained without the play table: the tiles in the tray with the
// pick that brought each in, and the kind each tile has now (a shuffle changes them).
class PlayReplay {
 public:
  struct InTray {
    std::int32_t tile = 0;
    std::int32_t kind = 0;
    std::size_t pick = 0;  // counted from 1 over the play's picks
  };

  explicit PlayReplay(std::vector<std::int32_t> kinds) : kinds_(std::move(kinds)) {}

  // Throws std::out_of_range for a move naming a tile the level does not have.
  void Apply(const PlayMove& move);

  const std::vector<InTray>& Tray() const { return tray_; }
  std::int32_t KindOf(std::int32_t tile) const { return kinds_.at(static_cast<std::size_t>(tile)); }
  std::size_t Picks() const { return picks_; }

 private:
  void Vanish(std::int32_t kind);

  std::vector<std::int32_t> kinds_;
  std::vector<InTray> tray_;
  std::size_t picks_ = 0;
};
