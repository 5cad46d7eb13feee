#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/clearability_check.hpp"
#include "levelgen/simulated_player.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// Simulated plays of each generated level.
struct PlayRequest {
  std::size_t plays = 0;
  double skill = 1.0;
  PlayAids aids;
};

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
  PlayAids aids;
  std::size_t plays = 0;
  std::size_t cleared = 0;
  double meanTilesLeft = 0;
  // endedAfter[k]: plays that ended with k triples cleared (a count per k, not per play, so that
  // it does not grow with the number of plays)
  std::vector<std::size_t> endedAfter;
  double clearRate() const {
    return plays == 0 ? 0 : static_cast<double>(cleared) / static_cast<double>(plays);
  }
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

// Throws LevelInputError for a refresh list whose length differs from the layout's and for
// layouts beyond the generator's bounds; failures of the generator itself (std::out_of_range)
// pass through.
LevelRun RunLevel(const LevelRequest& request);

nlohmann::ordered_json ToJson(const LevelPlays& plays);
nlohmann::ordered_json ToJson(const LevelRun& run);

}  // namespace levelgen
