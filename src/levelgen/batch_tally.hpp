#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/deal_reach.hpp"
#include "levelgen/level_run.hpp"

namespace levelgen {

// One position of the difficulty curve (one triple, counted from the start of the level) over
// a batch: the level asked for and the level dealt at, averaged over the levels that have the
// position, and how the plays fared there. The generator picks a triple's level by how many
// triples are done, so a play that has cleared `position` triples stands at that position.
struct CurvePosition {
  double asked = 0;
  double used = 0;
  std::size_t levels = 0;
  std::size_t reached = 0;  // plays that cleared `position` triples
  std::size_t passed = 0;   // of those, plays that cleared one more
  double clearRate() const {
    return reached == 0 ? 0 : static_cast<double>(passed) / static_cast<double>(reached);
  }
};

// One level of a batch as the batch figures see it.
struct LevelFigure {
  std::size_t index = 0;  // in the batch
  std::int32_t seed = 0;
  double asked = 0;  // mean difficulty level its curve asks for over its triples
  double clearRate = 0;
  Interval interval;  // 95%, of the clear rate
  std::size_t plays = 0;
  double meanTilesLeft = 0;
};

// Held-out levels played again with ten times the plays: how far the estimate of a level's
// clear rate lands from a far more precise one.
struct Calibration {
  std::size_t levels = 0;
  double meanPlays = 0;           // of the estimates
  double meanReferencePlays = 0;  // of the references
  double meanAbsoluteError = 0;
};

struct PlaySummary {
  double skill = 0;
  std::size_t plays = 0;  // per level, of the first level
  double meanPlays = 0;   // per level, over the levels (plays until precise differ)
  double clearRate = 0;   // over every play of the batch
  double meanTilesLeft = 0;
  // Levels by clear rate, in tenths: [0, 0.1), [0.1, 0.2) ... [0.9, 1.0]
  std::array<std::size_t, 10> distribution{};
  // Rank correlation of the levels' asked difficulty and their clear rate; none when either
  // is the same for every level (one curve for the whole batch, say).
  std::optional<double> spearman;
  // The same over the levels asking for a level the layout can reach (kReachableShare); those
  // levels are `reachable`.
  std::optional<double> spearmanReachable;
  std::vector<int> reachable;
  // The levels' estimates across the batch's seeds: their mean, standard deviation and the
  // middle 95% of them; and the mean half-width of one level's 95% interval.
  double levelMean = 0;
  double levelSd = 0;
  Interval levelSpread;
  double meanHalfWidth = 0;
  std::optional<Calibration> calibration;
};

struct BatchSummary {
  std::size_t count = 0;
  double fallbackRate = 0;
  double clearableRate = 0;  // of the levels checked
  double meanAsked = 0;      // difficulty level the curve asks for, per triple
  double meanUsed = 0;       // difficulty level dealt at, per triple
  double msPerLevel = 0;
  std::optional<PlaySummary> play;
  std::vector<CurvePosition> curve;   // with plays only
  std::vector<AskedLevelDeal> deals;  // per asked level, of the levels that did not fall back
  std::vector<std::string> warnings;  // asked levels that deal alike, and why
};

// Folds the levels of a batch one at a time, in the batch's order, keeping per level only its
// figures, so a batch of any length is summed in bounded memory per level.
class BatchTally {
 public:
  void Add(const LevelRun& run);
  BatchSummary Summary() const;
  const std::vector<LevelFigure>& Levels() const { return levels_; }

 private:
  std::size_t count_ = 0, fallbacks_ = 0, checked_ = 0, clearable_ = 0, triples_ = 0;
  std::array<std::array<std::size_t, kHardLevels>, kHardLevels> dealt_{};  // [asked][used]
  double asked_ = 0, used_ = 0, ms_ = 0;
  std::optional<PlaySummary> play_;
  std::size_t plays_ = 0, cleared_ = 0;
  double tilesLeft_ = 0;
  std::vector<CurvePosition> curve_;  // sums until Summary()
  std::vector<LevelFigure> levels_;
};

BatchSummary Summarize(const std::vector<LevelRun>& runs);

// Spearman's rank correlation (ties get their mean rank); none for fewer than two pairs, for
// lists of different lengths, or when either list is constant.
std::optional<double> SpearmanCorrelation(const std::vector<double>& x,
                                          const std::vector<double>& y);

nlohmann::ordered_json ToJson(const BatchSummary& summary);

}  // namespace levelgen
