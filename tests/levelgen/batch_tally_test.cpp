/*
 * Checks the rank correlation helper and the summary that a tally builds from played levels.
 * PlayedLevel turns a list of "triples cleared per play" into a finished run record; the second
 * test adds two such runs and compares the summary with counts made by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "levelgen/batch_tally.hpp"

namespace {

using levelgen::SpearmanCorrelation;

// No correlation is defined when one side is constant, when there is a single point or when the
// lengths differ, so those cases expect an empty optional.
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
    ASSERT_EQ(rho.has_value(), c.rho.has_value());
    if (rho) {
      EXPECT_NEAR(*rho, *c.rho, 1e-12);
    }
  }
}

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
    // endedAfter is a histogram indexed by triples cleared and grown on demand: {0, 3} gives {1,
    // 0, 0, 1}.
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
  // The mean of 2 and 4, the first positions of the two runs.
  EXPECT_DOUBLE_EQ(summary.curve[0].asked, 3.0);
  EXPECT_DOUBLE_EQ(summary.curve[2].asked, 7.0);
  // The four plays ended after 0, 3, 1 and 1 triples, so all reach position 0, three pass it, and
  // one goes on past position 1.
  EXPECT_EQ(summary.curve[0].reached, 4U);
  EXPECT_EQ(summary.curve[0].passed, 3U);
  EXPECT_EQ(summary.curve[1].reached, 3U);
  EXPECT_EQ(summary.curve[1].passed, 1U);
  EXPECT_EQ(summary.curve[2].reached, 1U);
  EXPECT_EQ(summary.curve[2].passed, 1U);
  ASSERT_TRUE(summary.play);
  EXPECT_DOUBLE_EQ(summary.play->clearRate, 0.25);
  // The first level was cleared in one of two plays, and its rate of 0.5 lands at index 5.
  EXPECT_EQ(summary.play->distribution[5], 1U);
  EXPECT_EQ(summary.play->distribution[0], 1U);
  // The level asking for more was cleared less.
  ASSERT_TRUE(summary.play->spearman);
  EXPECT_DOUBLE_EQ(*summary.play->spearman, -1.0);
}

}  // namespace
