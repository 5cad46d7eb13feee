/*
 * Checks the tuner from the text of its targets to the levels it chooses. ParseTargets turns text
 * into level and rate pairs, Tune searches for a level near each rate and hands it to a callback,
 * and the tests make the chosen levels again with RunLevel to see that they play as reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/level_files.hpp"
#include "levelgen/level_tuner.hpp"

namespace {

using testing::HasSubstr;

TEST(LevelTuner, TargetsAreOneRateOrOnePerLevel) {
  // A single rate is spread over the given number of levels, numbered from 1, so index 2 is level
  // 3. With LEVEL:RATE pairs the pairs decide: a count of 1 still yields three targets, in the
  // order written.
  const auto one = levelgen::ParseTargets("0.6", 3);
  ASSERT_EQ(one.size(), 3U);
  EXPECT_EQ(one[2].level, 3);
  EXPECT_DOUBLE_EQ(one[2].rate, 0.6);
  const auto each = levelgen::ParseTargets("1:0.9,4:0.85,2:0", 1);
  ASSERT_EQ(each.size(), 3U);
  EXPECT_EQ(each[1].level, 4);
  EXPECT_DOUBLE_EQ(each[1].rate, 0.85);
  EXPECT_DOUBLE_EQ(each[2].rate, 0.0);
  const struct {
    const char* targetText;
    const char* message;
  } bad[] = {
      {"1.2", "is not a clear rate from 0 to 1"}, {"x", "is not a clear rate"},
      {"1:0.9,1:0.8", "level 1 is named twice"},  {"0:0.5", "is not a level number"},
      {"1:0.9,,2:0.5", "is not LEVEL:RATE"},      {"1:", "is not a clear rate"},
      {"-3:0.5", "is not a level number"},
  };
  for (const auto& c : bad) {
    try {
      levelgen::ParseTargets(c.targetText, 1);
      // Records the failure without ending the test, so the remaining texts are still tried.
      ADD_FAILURE() << c.targetText << " was taken";
    } catch (const levelgen::LevelInputError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.targetText;
    }
  }
  EXPECT_THROW(levelgen::ParseTargets("0.5", 0), levelgen::LevelInputError);
}

levelgen::TuneRequest PyramidRequest(unsigned jobs) {
  levelgen::TuneRequest request;
  request.layout = levelgen_testing::DemoLayout("pyramid_small");
  request.targets = levelgen::ParseTargets("1:0.9,2:0.5,3:0.7", 1);
  request.play.untilPrecise = true;
  request.play.plays = 2000;
  request.play.skill = 0.7;
  request.play.sight = Sight::Edges;
  // Only the number of jobs varies between callers; tolerance and precision keep the request's
  // defaults.
  request.jobs = jobs;
  return request;
}

std::vector<levelgen::TunedLevel> TuneAll(const levelgen::TuneRequest& request) {
  std::vector<levelgen::TunedLevel> levels;
  levelgen::Tune(request,
                 [&](levelgen::TunedLevel&& level) { levels.push_back(std::move(level)); });
  return levels;
}

TEST(LevelTuner, ChosenLevelsMeetTheirTargetsAndPlaySoAgain) {
  const auto request = PyramidRequest(3);
  const auto levels = TuneAll(request);
  ASSERT_EQ(levels.size(), 3U);
  for (const auto& level : levels) {
    SCOPED_TRACE(level.level);
    ASSERT_TRUE(level.met) << level.why;
    // The estimated rate must lie near the target, and the estimate itself must be narrow enough
    // for that to mean something.
    EXPECT_LE(std::abs(level.plays.clearRate() - level.target), request.tolerance);
    EXPECT_LE(level.plays.interval().HalfWidth(), request.play.precision);
    // The level's seed, kinds and asked level make it again, and it plays as estimated.
    levelgen::LevelRequest again;
    again.layout = request.layout;
    again.curve = levelgen::HardCurve(level.hard);
    again.seed = level.seed;
    again.kinds = level.kinds;
    again.play = request.play;
    const auto run = levelgen::RunLevel(again);
    EXPECT_EQ(run.kinds, level.dealt);
    // The number of plays is compared too, because with untilPrecise it is part of the outcome; an
    // equal count shows that the plays stopped at the same point.
    EXPECT_EQ(run.play->plays, level.plays.plays);
    EXPECT_EQ(run.play->cleared, level.plays.cleared);
  }
  // Whatever the number of jobs, the same levels.
  const auto alone = TuneAll(PyramidRequest(1));
  ASSERT_EQ(alone.size(), levels.size());
  // Comparing the JSON text covers the reported fields at once.
  for (std::size_t n = 0; n < levels.size(); ++n)
    EXPECT_EQ(levelgen::ToJson(alone[n]).dump(), levelgen::ToJson(levels[n]).dump());
}

TEST(LevelTuner, TargetsOutOfReachSayWhy) {
  auto request = PyramidRequest(2);
  request.play.skill = 0.0;  // a player who never clears
  request.targets = levelgen::ParseTargets("0.8", 1);
  // A small limit keeps the hopeless search short, and tried shows that all of it was used.
  request.attempts = 10;
  const auto levels = TuneAll(request);
  ASSERT_EQ(levels.size(), 1U);
  EXPECT_FALSE(levels[0].met);
  EXPECT_EQ(levels[0].tried, 10U);
  EXPECT_THAT(levels[0].why, HasSubstr("above what the layout deals at this skill"));
  const auto json = levelgen::ToJson(levels[0]);
  EXPECT_EQ(json["met"], false);
  EXPECT_TRUE(json.contains("why"));
}

}  // namespace
