#pragma once

#include <cstdint>

#include "levelgen/play_table.hpp"
#include "platform/engine/random.hpp"

// Aids a play may use, as counts per play.
struct PlayAids {
  int shuffle = 0;
  int recall = 0;
  int magnet = 0;
};

// How every simulated player spends its aids: only when the pick about to be made would fill
// the tray, first magnet, then recall, then shuffle, each while its count lasts:
// - magnet finishes the triple of the kind with the most tiles in the tray (the first such in
//   tray order), taking the missing tiles from the board wherever they lie;
// - recall puts the tile picked last back onto its place, and the next pick is another tile
//   (`banned` names it);
// - shuffle deals the kinds of the tiles on the board among them again.
// True when an aid was used instead of the pick; `left` counts down.
bool UseAidBefore(PlayTable& table, std::int32_t tile, PlayAids& left, engine::Xorshift128& random,
                  std::int32_t& banned);
