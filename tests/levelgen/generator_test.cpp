/*
 * Runs the whole generator from layout, seed, kind count and curve to the list of card ids, and
 * checks the records and log lines it leaves behind. Most tests build a fresh generator, seed it
 * and call OnRandom, which returns one id per layout position. Rows of free tiles give levels that
 * are easy to predict, while jammed stacks force the fallback because no tile in them can be
 * taken.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "level_fixtures.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/random.hpp"
#include "support/log_capture.hpp"

namespace {

using levelgen_testing::DemoLayout;
using levelgen_testing::FreeRow;

// Each call builds its own generator, so equal results cannot come from state left in an earlier
// object.
std::vector<std::int32_t> Generate(const engine::Vector3IntList& layout, int seed, int kinds = -1,
                                   const engine::AnimationCurve* curve = nullptr) {
  StrictGenerateNew generator(layout, curve);
  generator.Seed(seed);
  generator.M14(kinds);
  return generator.OnRandom();
}

// Six tiles on one cell of one layer: each covers the others, none is ever free.
engine::Vector3IntList Jammed(int count) {
  engine::Vector3IntList layout;
  for (int i = 0; i < count; ++i) layout.push_back({0, 0, 1});
  return layout;
}

TEST(StrictGenerateNew, ThreeFreeTilesMakeOneTriple) {
  EXPECT_EQ(Generate(FreeRow(3), 5), (std::vector<std::int32_t>{1, 1, 1}));
}

// The curve value is scaled to 0..9 and held in that range. Twelve positions make four triples,
// sampled at 0, 1/3, 2/3 and 1, which gives 0, 3, 6, 9; a single triple is sampled at 0. Without a
// curve each triple gets 9, and ten positions still make only three triples.
TEST(StrictGenerateNew, CurveIsSampledFromFirstToLastTriple) {
  const auto rising = engine::AnimationCurve::Linear(0, 0, 1, 1);
  const auto above = engine::AnimationCurve::Constant(2);
  const auto below = engine::AnimationCurve::Constant(-1);
  const auto top = engine::AnimationCurve::Constant(1);
  const struct {
    const engine::AnimationCurve* curve;
    int positions;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {&rising, 12, {0, 3, 6, 9}},
      {&rising, 3, {0}},
      {&top, 9, {9, 9, 9}},
      {nullptr, 10, {9, 9, 9}},
      {&above, 6, {9, 9}},
      {&below, 6, {0, 0}},
      {&rising, 2, {}},
  };
  for (const auto& c : cases) {
    // HardCurve is read without calling OnRandom, so the constructor must already have filled it.
    const StrictGenerateNew generator(FreeRow(c.positions), c.curve);
    EXPECT_EQ(generator.HardCurve, c.expected) << c.positions;
  }
}

TEST(StrictGenerateNew, SameInputsGiveTheSameLevel) {
  const auto layout = DemoLayout("large");
  const auto curve = engine::AnimationCurve::Linear(0, 0.2F, 1, 0.8F);
  for (const int kinds : {-1, 12}) {
    const auto first = Generate(layout, 77, kinds, &curve);
    EXPECT_EQ(Generate(layout, 77, kinds, &curve), first);
    EXPECT_NE(Generate(layout, 78, kinds, &curve), first);
  }
}

TEST(StrictGenerateNew, EveryTripleIdLiesOnThreePositions) {
  for (const char* name : {"pyramid_small", "medium", "large"}) {
    const auto layout = DemoLayout(name);
    StrictGenerateNew generator(layout, nullptr);
    generator.Seed(11);
    const auto cards = generator.OnRandom();
    // The fallback also gives each id to three neighbouring positions, so the counts below say
    // something about the dealing only once it is ruled out.
    ASSERT_FALSE(generator.FellBack()) << name;
    std::map<std::int32_t, int> counts;
    for (const auto card : cards) ++counts[card];
    EXPECT_EQ(counts.size(), layout.size() / 3) << name;
    EXPECT_EQ(counts.begin()->first, 1) << name;
    for (const auto& [id, count] : counts) EXPECT_EQ(count, 3) << name << " id " << id;
    EXPECT_EQ(generator.RecordHards.size(), layout.size() / 3);
    EXPECT_EQ(generator.RecordOffsetHard.size(), layout.size() / 3);
    EXPECT_EQ(generator.RecordHardCongfig.size(), layout.size() / 3);
    // Hand sizes are recorded once per tile, while the three records above hold one entry per
    // triple.
    EXPECT_EQ(generator.RecordHandNums.size(), layout.size());
    // RecordNodes is in dealing order, so each run of three entries is one triple and its first
    // and last must share an id.
    for (std::size_t i = 0; i < generator.RecordNodes.size(); i += 3) {
      EXPECT_EQ(generator.RecordNodes[i]->Card, generator.RecordNodes[i + 2]->Card);
    }
  }
}

TEST(StrictGenerateNew, FallbackGroupsTheLayoutInOrder) {
  StrictGenerateNew generator(Jammed(7), nullptr);
  generator.Seed(1);
  // The fallback numbers positions by index / 3 + 1, so the seventh tile gets id 3 alone. The
  // records below still count only the 7 / 3 = 2 whole triples.
  EXPECT_EQ(generator.OnRandom(), (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2, 3}));
  EXPECT_TRUE(generator.FellBack());
  EXPECT_EQ(generator.RecordHards, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(generator.RecordOffsetHard, (std::vector<std::int32_t>{0, 0}));
}

TEST(StrictGenerateNew, FewerThanThreePositionsReachTheCaller) {
  testing_support::LogCapture log;
  StrictGenerateNew generator(FreeRow(2), nullptr);
  generator.Seed(1);
  // Two tiles make no triple and leave HardCurve empty; the index error must pass through OnRandom
  // after the state has been logged.
  EXPECT_THROW(generator.OnRandom(), std::out_of_range);
  EXPECT_EQ(log.Count(engine::LogType::Error,
                      "HardCurve Err: 0 / -1 DeckCount:0 StackCount:2 Hand_Nodes.Count:0"),
            1);
}

TEST(StrictGenerateNew, TimeSeedIsReadAfreshAndNeverKept) {
  testing_support::LogCapture log;
  StrictGenerateNew generator(FreeRow(3), nullptr);
  const std::int32_t seed = generator.Seed();
  EXPECT_GE(seed, 0);
  // The drawn seed is returned but not stored: _seed stays at -1, so OnRandom reads the time
  // again.
  EXPECT_EQ(generator._seed, -1);
  EXPECT_EQ(log.Count(engine::LogType::Info, "gen seed  " + std::to_string(seed)), 1);
  log.Clear();
  generator.OnRandom();
  const auto entries = log.entries();
  ASSERT_GE(entries.size(), 2U);
  // The second reading may differ from the first, so the number is cut from the log line of this
  // run and not compared with seed.
  const std::string logged = entries[0].message.substr(std::string("gen seed  ").size());
  EXPECT_EQ(entries[1].message, "<Color=Red> 种子:" + logged + " </Color>    染色:-1");
}

TEST(StrictGenerateNew, OnRandomReseedsTheEngineGenerator) {
  const auto layout = DemoLayout("medium");
  const auto first = Generate(layout, 5);
  // Moves the shared engine generator to an unrelated state; the second level could not match if
  // OnRandom went on from there.
  engine::Random::InitState(999);
  (void)engine::Random::Range(0, 100);
  EXPECT_EQ(Generate(layout, 5), first);
}

TEST(StrictGenerateNew, SecondRunOnOneObjectKeepsEarlierIdsWhereNothingIsDealt) {
  StrictGenerateNew generator(Jammed(6), nullptr);
  generator.Seed(3);
  generator.OnRandom();
  // A fallback over six tiles would give 1, 1, 1, 2, 2, 2, so getting nines back shows that the
  // second run left the ids on the nodes alone.
  for (auto& node : generator.L_Nodes) node->Card = 9;
  EXPECT_EQ(generator.OnRandom(), (std::vector<std::int32_t>(6, 9)));
}

}  // namespace
