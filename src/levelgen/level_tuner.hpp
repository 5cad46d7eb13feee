#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/level_run.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// The clear rate one level number should have.
struct TuneTarget {
  int level = 1;
  double rate = 0;
};

struct TuneRequest {
  engine::Vector3IntList layout;
  std::vector<TuneTarget> targets;
  double tolerance = 0.05;
  // How each candidate is played: its estimate is made as `--play auto` makes it, so that the
  // chosen level plays the same again in a batch.
  PlayRequest play;
  std::int32_t firstSeed = 1;
  // Candidates tried per level before the tuner gives up on it.
  std::size_t attempts = 500;
  unsigned jobs = 1;
};

// One chosen level: `levelgen --seeds seed..seed --kinds kinds --hard hard` makes it again.
struct TunedLevel {
  int level = 0;
  double target = 0;
  bool met = false;
  std::int32_t seed = 0;
  std::int32_t kinds = 0;
  int hard = 0;
  LevelPlays plays;
  std::vector<std::int32_t> dealt;  // the kind per position
  std::size_t tried = 0;            // candidates played
  std::string why;                  // when not met
};

// The candidates' clear rate per number of kinds and asked level, measured on a few seeds of
// their own before the search: the search starts where the rate is closest to a target.
struct SurveyCell {
  std::int32_t kinds = 0;
  int hard = 0;
  double rate = 0;     // mean over the survey's seeds
  double squares = 0;  // sum of the squared rates, for their spread
};

// Seeds of the survey, clear of the seeds the levels are searched on.
inline constexpr std::int32_t kSurveySeed = 1900000000;
inline constexpr std::size_t kSurveySeeds = 3;
inline constexpr std::size_t kSurveyPlays = 20;

// Seeds level n is searched on: firstSeed + (n - 1) * kSeedsPerLevel onwards.
inline constexpr std::int32_t kSeedsPerLevel = 1000;

std::vector<SurveyCell> SurveyLayout(const TuneRequest& request);

// Searches seeds, kinds and asked level for each target and hands each level to `sink` in the
// order of `targets`, on the calling thread; the same for any number of jobs. Throws what the
// generator throws, and LevelInputError for a layout too small to tune.
void Tune(const TuneRequest& request, const std::function<void(TunedLevel&&)>& sink);

// "0.6" (one rate, for levels 1..count) or "1:0.9,2:0.85,..." (per level number). Throws
// LevelInputError for anything else or a rate outside 0..1.
std::vector<TuneTarget> ParseTargets(const std::string& targetText, std::size_t count);

nlohmann::ordered_json ToJson(const TunedLevel& level);

}  // namespace levelgen
