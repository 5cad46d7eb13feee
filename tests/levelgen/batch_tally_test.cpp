/*
 * Checks the statistics gathered over a batch of generated levels against values worked out by
 * hand. Levels are built as LevelRun records, added to a BatchTally one by one, and read back
 * through Summary or Levels. Rank correlation and the Wilson interval are also tested directly,
 * without a tally.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "levelgen/batch_tally.hpp"

namespace {

using levelgen::SpearmanCorrelation;

TEST(BatchTally, SpearmanRanksWithTiesShared) {
  const struct {
    std::vector<double> x, y;
    std::optional<double> rho;
  } cases[] = {
      {{1, 2, 3, 4}, {10, 20, 30, 40}, 1.0},
      {{1, 2, 3, 4}, {0.9, 0.5, 0.2, 0.1}, -1.0},
      // Ranks 1, 2.5, 2.5, 4 against 1..4: 4.5 / sqrt(4.5 * 5).
      {{0, 5, 5, 9}, {1, 2, 3, 4}, 4.5 / std::sqrt(4.5 * 5.0)},
      {{3, 3, 3}, {1, 2, 3}, std::nullopt},
      {{1}, {1}, std::nullopt},
      {{1, 2}, {1, 2, 3}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto rho = SpearmanCorrelation(c.x, c.y);
    // Stops the test on a mismatch, so both optionals hold a value where they are dereferenced
    // below.
    ASSERT_EQ(rho.has_value(), c.rho.has_value());
    if (rho) {
      EXPECT_NEAR(*rho, *c.rho, 1e-12);
    }
  }
}

// Builds a level that was dealt as asked, with one entry of triplesCleared per play; a play that
// cleared as many triples as were asked counts as cleared. For three asked triples, {0, 3} gives 2
// plays, 1 cleared and endedAfter {1, 0, 0, 1}. With {1, 1}, endedAfter is {0, 2}, shorter than
// the curve.
levelgen::LevelRun PlayedLevel(std::int32_t seed, std::vector<std::int32_t> asked,
                               std::vector<std::size_t> triplesCleared) {
  levelgen::LevelRun run;
  run.seed = seed;
  run.offsetHards = asked;
  run.curve = asked;
  run.hards = std::vector<std::int32_t>(asked.size(), 1);
  levelgen::LevelPlays plays;
  plays.plays = triplesCleared.size();
  for (const auto done : triplesCleared) plays.cleared += done == asked.size() ? 1U : 0U;
  for (const auto done : triplesCleared) {
    if (plays.endedAfter.size() <= done) plays.endedAfter.resize(done + 1);
    ++plays.endedAfter[done];
  }
  run.play = plays;
  return run;
}

TEST(BatchTally, PositionsCountThePlaysThatReachAndPassThem) {
  levelgen::BatchTally tally;
  tally.Add(PlayedLevel(1, {2, 4, 6}, {0, 3}));  // one play lost at once, one cleared
  tally.Add(PlayedLevel(2, {4, 6, 8}, {1, 1}));
  const auto summary = tally.Summary();
  ASSERT_EQ(summary.curve.size(), 3U);
  EXPECT_DOUBLE_EQ(summary.curve[0].asked, 3.0);
  EXPECT_DOUBLE_EQ(summary.curve[2].asked, 7.0);
  // The four plays ended after 0, 3, 1 and 1 triples. Position i is reached by those with at least
  // i and passed by those with more, so position 1 is reached by three and passed by one.
  EXPECT_EQ(summary.curve[0].reached, 4U);
  EXPECT_EQ(summary.curve[0].passed, 3U);
  EXPECT_EQ(summary.curve[1].reached, 3U);
  EXPECT_EQ(summary.curve[1].passed, 1U);
  EXPECT_EQ(summary.curve[2].reached, 1U);
  EXPECT_EQ(summary.curve[2].passed, 1U);
  ASSERT_TRUE(summary.play);
  EXPECT_DOUBLE_EQ(summary.play->clearRate, 0.25);
  // The first level's clear rate of 1/2 lands in slot 5, the second's rate of 0 in slot 0.
  EXPECT_EQ(summary.play->distribution[5], 1U);
  EXPECT_EQ(summary.play->distribution[0], 1U);
  // The level asking for more was cleared less.
  ASSERT_TRUE(summary.play->spearman);
  EXPECT_DOUBLE_EQ(*summary.play->spearman, -1.0);
}

}  // namespace

namespace {

TEST(BatchTally, TheAskedLevelIsTheCurvesEvenWhenALevelFellBack) {
  // A level that fell back lists what it grouped as asked at 0 in its records; the curve still
  // asked 9 for every triple.
  levelgen::LevelRun fell;
  fell.fallback = true;
  fell.curve = {9, 9, 9, 9};
  fell.offsetHards = {9, 9, 0, 0};
  fell.hards = {5, 2, 0, 0};
  levelgen::LevelRun dealt;
  dealt.curve = {9, 9, 3, 3};
  dealt.offsetHards = {9, 9, 3, 3};
  dealt.hards = {2, 2, 3, 0};
  levelgen::BatchTally tally;
  tally.Add(fell);
  tally.Add(dealt);
  const auto summary = tally.Summary();
  // Six triples asked at 9 and two at 3 give 7.5; averaging offsetHards instead would give 5.25.
  EXPECT_DOUBLE_EQ(summary.meanAsked, (9.0 * 6 + 3 * 2) / 8);
  // Shares dealt per asked level come from the level that did not fall back only.
  ASSERT_EQ(summary.deals.size(), 2U);
  // The triples asked at 3 were dealt at 3 and 0, hence one half each; both asked at 9 were dealt
  // at 2.
  EXPECT_EQ(summary.deals[0].asked, 3);
  EXPECT_EQ(summary.deals[0].triples, 2U);
  EXPECT_DOUBLE_EQ(summary.deals[0].ShareAtAsked(), 0.5);
  EXPECT_DOUBLE_EQ(summary.deals[0].shares[0], 0.5);
  EXPECT_EQ(summary.deals[1].asked, 9);
  EXPECT_DOUBLE_EQ(summary.deals[1].ShareAtAsked(), 0.0);
  EXPECT_DOUBLE_EQ(summary.deals[1].shares[2], 1.0);
}

TEST(BatchTally, LevelsCarryTheirIntervalAndTheSpreadAcrossSeeds) {
  levelgen::BatchTally tally;
  // Clear rates 0.0, 0.25, ..., 1.0 over 4 plays each, all asked at level 1.
  for (std::size_t cleared = 0; cleared <= 4; ++cleared) {
    std::vector<std::size_t> ends(4, 0);
    // Two triples are the whole level, so this play counts as cleared.
    for (std::size_t n = 0; n < cleared; ++n) ends[n] = 2;
    tally.Add(PlayedLevel(static_cast<std::int32_t>(cleared), {1, 1}, ends));
  }
  const auto summary = tally.Summary();
  ASSERT_TRUE(summary.play);
  const auto& play = *summary.play;
  EXPECT_DOUBLE_EQ(play.levelMean, 0.5);
  // The squared deviations sum to 0.625 and are divided by 4, one less than the number of levels.
  EXPECT_NEAR(play.levelSd, std::sqrt(0.625 / 4), 1e-12);
  // The 2.5% point is interpolated between sorted rates: 0.025 * 4 = 0.1 of the step from 0 to
  // 0.25, which is 0.025.
  EXPECT_NEAR(play.levelSpread.low, 0.025, 1e-12);
  EXPECT_NEAR(play.levelSpread.high, 0.975, 1e-12);
  const auto& levels = tally.Levels();
  ASSERT_EQ(levels.size(), 5U);
  EXPECT_EQ(levels[2].plays, 4U);
  EXPECT_LT(levels[2].interval.low, 0.5);
  EXPECT_GT(levels[2].interval.high, 0.5);
  EXPECT_DOUBLE_EQ(levels[4].interval.high, 1.0);
}

TEST(ClearEstimate, WilsonIntervalsKnownValues) {
  const struct {
    std::size_t cleared, plays;
    double low, high;
  } cases[] = {
      {0, 0, 0.0, 1.0},       {0, 10, 0.0, 0.27754},       {5, 10, 0.23659, 0.76341},
      {10, 10, 0.72246, 1.0}, {60, 100, 0.50200, 0.69060}, {380, 400, 0.92404, 0.96740},
  };
  for (const auto& c : cases) {
    const auto interval = levelgen::WilsonInterval(c.cleared, c.plays);
    EXPECT_NEAR(interval.low, c.low, 5e-5) << c.cleared << "/" << c.plays;
    EXPECT_NEAR(interval.high, c.high, 5e-5) << c.cleared << "/" << c.plays;
  }
}

}  // namespace
