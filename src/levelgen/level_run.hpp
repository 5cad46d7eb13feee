#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/clearability_check.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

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
};

struct LevelRun {
  std::int32_t seed = 0;
  std::vector<std::int32_t> kinds;
  bool fallback = false;
  std::vector<std::int32_t> hards;
  std::vector<std::int32_t> offsetHards;
  std::optional<ClearabilityCheck::Verdict> verdict;
  double generationMs = 0;  // OnRandom (and OnRefresh) only, without the check
};

struct BatchSummary {
  std::size_t count = 0;
  double fallbackRate = 0;
  double clearableRate = 0;  // of the levels checked
  double meanAsked = 0;      // difficulty level asked for, per triple
  double meanUsed = 0;       // difficulty level dealt at, per triple
  double msPerLevel = 0;
};

// Throws LevelInputError for a refresh list whose length differs from the layout's and for
// layouts beyond the generator's bounds; failures of the generator itself (std::out_of_range)
// pass through.
LevelRun RunLevel(const LevelRequest& request);
BatchSummary Summarize(const std::vector<LevelRun>& runs);

nlohmann::ordered_json ToJson(const LevelRun& run);
nlohmann::ordered_json ToJson(const BatchSummary& summary);

}  // namespace levelgen
