#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/clear_estimate.hpp"
#include "levelgen/clearability_check.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/simulated_player.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

enum class PlayerModel { NearBest, Greedy };

// Simulated plays of each generated level.
struct PlayRequest {
  std::size_t plays = 0;  // with `untilPrecise`, the most plays
  // Play until the 95% interval of the clear rate is at most `precision` either side of it, in
  // rounds of kPlayRound plays, or until `plays`.
  bool untilPrecise = false;
  double precision = 0.05;
  double skill = 1.0;
  PlayerModel player = PlayerModel::NearBest;
  Sight sight = Sight::Edges;
  PlayAids aids;
  // Play numbers start here (the seeds of plays), so that held-out plays of a level can be
  // told from the ones that made its estimate.
  std::size_t firstPlay = 0;
};
inline constexpr std::size_t kPlayRound = 20;

// Plays the level `kinds` of `layout` (made with `levelSeed`) once as play number `play`.
PlayOutcome PlayOnce(const PlayRequest& request, const PlayTable& table, std::int32_t levelSeed,
                     std::size_t play, std::vector<PlayMove>* moves = nullptr);

// One generation as the level tool asks for it.
struct LevelRequest {
  engine::Vector3IntList layout;
  std::optional<engine::AnimationCurve> curve;  // none: every triple at the top level
  std::int32_t seed = -1;                       // -1: the generator's time-based seed
  std::int32_t kinds = -1;                      // 0 or less: keep triple ids
  // When set, the level is generated and then dealt again for these kinds, one per position.
  std::optional<std::vector<std::int32_t>> refresh;
  bool verify = false;
  std::size_t verifyBudget = 200000;
  std::optional<PlayRequest> play;
};

struct LevelPlays {
  double skill = 0;
  PlayerModel player = PlayerModel::NearBest;
  Sight sight = Sight::Edges;
  PlayAids aids;
  std::size_t plays = 0;
  std::size_t cleared = 0;
  double meanTilesLeft = 0;
  // endedAfter[k]: plays that ended with k triples cleared (a count per k, not per play, so that
  // it does not grow with the number of plays)
  std::vector<std::size_t> endedAfter;
  std::size_t tilesLeftTotal = 0;

  // No plays yet, of the player, sight and aids `request` names (the greedy player sees the
  // free tiles only).
  static LevelPlays For(const PlayRequest& request);
  // Counts one play.
  void Add(const PlayOutcome& outcome);
  double clearRate() const {
    return plays == 0 ? 0 : static_cast<double>(cleared) / static_cast<double>(plays);
  }
  Interval interval() const { return WilsonInterval(cleared, plays); }
};

struct LevelRun {
  std::int32_t seed = 0;
  std::vector<std::int32_t> kinds;
  bool fallback = false;
  std::vector<std::int32_t> hards;
  std::vector<std::int32_t> offsetHards;
  std::vector<std::int32_t> curve;  // the level asked for each triple, as the curve gives it
  std::optional<ClearabilityCheck::Verdict> verdict;
  std::optional<LevelPlays> play;
  double generationMs = 0;  // OnRandom (and OnRefresh) only, without the check
};

// The curve that asks for difficulty level `hard` (0-9) for every triple.
engine::AnimationCurve HardCurve(int hard);

// Throws LevelInputError for a refresh list whose length differs from the layout's and for
// layouts beyond the generator's bounds; failures of the generator itself (std::out_of_range)
// pass through.
LevelRun RunLevel(const LevelRequest& request);
// The plays of `request` on a dealt level.
LevelPlays PlayLevel(const PlayRequest& request, const engine::Vector3IntList& layout,
                     const std::vector<std::int32_t>& kinds, std::int32_t levelSeed);

std::string_view ToString(Sight sight);
std::string_view ToString(PlayerModel player);

nlohmann::ordered_json ToJson(const LevelPlays& plays);
nlohmann::ordered_json ToJson(const LevelRun& run);

}  // namespace levelgen
