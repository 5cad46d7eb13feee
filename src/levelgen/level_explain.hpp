#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/level_run.hpp"
#include "levelgen/play_move.hpp"
#include "levelgen/play_replay.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// Why a level plays as hard as it does, from the plays of its estimate.
struct LevelExplanation {
  // One losing play: the tray's fill after each of its picks, and the tiles in the tray when it
  // filled, with the pick that brought each in.
  struct Loss {
    std::size_t play = 0;
    std::vector<int> fill;
    std::vector<PlayReplay::InTray> filledBy;
  };
  // How deep the tiles of one kind lie at the start: reach depth is 1 + the tiles over a tile.
  struct KindDepth {
    std::int32_t kind = 0;
    std::size_t tiles = 0;
    double meanDepth = 0;
    int deepest = 0;
  };

  LevelPlays plays;
  // Over the losing plays, the mean fill after pick k (k from 1), of those that made k picks.
  std::vector<double> meanFill;
  std::vector<Loss> losses;      // the first kShownLosses of them
  std::vector<KindDepth> kinds;  // most deeply buried first
  // The same plays by a player who sees every tile: what not seeing under tiles costs.
  Sight sight = Sight::Free;
  double clearRateSeeingAll = 0;
  // One losing and one winning play (the first of each), for replays.
  std::optional<std::vector<PlayMove>> losing;
  std::optional<std::vector<PlayMove>> winning;
};

inline constexpr std::size_t kShownLosses = 3;

// Plays the level as `request` asks (the same plays as its estimate) and explains it.
LevelExplanation ExplainLevel(const PlayRequest& request, const engine::Vector3IntList& layout,
                              const std::vector<std::int32_t>& kinds, std::int32_t levelSeed);

nlohmann::ordered_json ToJson(const LevelExplanation& explanation);
// The explanation as lines of text for a terminal.
std::string ToText(const LevelExplanation& explanation);

}  // namespace levelgen
