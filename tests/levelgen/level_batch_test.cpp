/*
 * Checks that RunLevels delivers levels in index order, makes the same levels with one job or six
 * as RunLevel makes one by one, and passes an exception from either of its callbacks on to the
 * caller.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/level_batch.hpp"

namespace {

levelgen::LevelRequest Level(std::size_t index) {
  // A function's static is initialized once even when several threads arrive together, so jobs may
  // call this at the same time.
  static const auto layout = levelgen_testing::DemoLayout("medium");
  levelgen::LevelRequest request;
  request.layout = layout;
  request.kinds = 10;
  // The seed depends on the index alone, so a level comes out the same whichever thread makes it.
  request.seed = static_cast<std::int32_t>(index) + 100;
  levelgen::PlayRequest play;
  play.plays = 3;
  play.skill = 0.7;
  play.aids = {1, 1, 1};
  request.play = play;
  return request;
}

TEST(LevelBatch, RunsArriveInOrderAsOneThreadMakesThem) {
  std::vector<std::vector<std::int32_t>> alone;
  std::vector<std::size_t> clearedAlone;
  for (std::size_t n = 0; n < 24; ++n) {
    const auto run = levelgen::RunLevel(Level(n));
    alone.push_back(run.kinds);
    clearedAlone.push_back(run.play->cleared);
  }
  for (const unsigned jobs : {1U, 6U}) {
    std::vector<std::size_t> order;
    std::vector<std::vector<std::int32_t>> kinds;
    std::vector<std::size_t> cleared;
    // The vectors have no lock: the test counts on deliveries coming one at a time.
    levelgen::RunLevels(24, jobs, Level, [&](std::size_t index, levelgen::LevelRun&& run) {
      order.push_back(index);
      kinds.push_back(run.kinds);
      cleared.push_back(run.play->cleared);
    });
    ASSERT_EQ(order.size(), 24U) << jobs;
    for (std::size_t n = 0; n < order.size(); ++n) EXPECT_EQ(order[n], n) << jobs;
    EXPECT_EQ(kinds, alone) << jobs;
    EXPECT_EQ(cleared, clearedAlone) << jobs;
  }
}

TEST(LevelBatch, TheFirstFailureStopsTheBatchAndReachesTheCaller) {
  std::size_t delivered = 0;
  const auto failing = [](std::size_t index) {
    if (index == 5) throw std::runtime_error("level 5 broke");
    return Level(index);
  };
  EXPECT_THAT(
      [&] {
        levelgen::RunLevels(200, 4, failing,
                            [&](std::size_t, levelgen::LevelRun&&) { ++delivered; });
      },
      testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("level 5 broke")));
  // Levels 0 to 4 may arrive before the failure, but it can also stop the batch sooner, so the
  // count is only bounded.
  EXPECT_LE(delivered, 5U);  // never a level past the broken one

  EXPECT_THAT(
      [&] {
        // Here the delivery throws instead of the request, after levels 0 and 1 were taken.
        levelgen::RunLevels(200, 4, Level, [](std::size_t index, levelgen::LevelRun&&) {
          if (index == 2) throw std::runtime_error("cannot print");
        });
      },
      testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("cannot print")));
}

}  // namespace
