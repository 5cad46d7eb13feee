#pragma once

#include <cstdint>
#include <vector>

// One step of a simulated play, recorded so that an independent referee can replay it.
struct PlayMove {
  enum class Type {
    Pick,     // `tiles`: the free tile taken into the tray
    Recall,   // `tiles`: the tile taken back from the tray onto its place
    Magnet,   // `tiles`: the board tiles that finished the triple of their kind
    Shuffle,  // `tiles`: every tile on the board, ascending; `kinds`: the kind each has now
  };
  Type type = Type::Pick;
  std::vector<std::int32_t> tiles;  // layout indices
  std::vector<std::int32_t> kinds;
};
