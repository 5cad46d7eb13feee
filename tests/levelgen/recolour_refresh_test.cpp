/*
 * Checks how finished triples are turned into tile kinds, both for a new level and when a running
 * level is dealt again from a list of cards. The new-level path seeds the generator, sets the
 * number of kinds and then generates; the refresh tests mostly set the shared engine random state
 * themselves. Small free rows make results predictable, and layouts with all tiles on one spot
 * force the fallback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "level_fixtures.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/random.hpp"
#include "support/log_capture.hpp"

namespace {

using levelgen_testing::DemoLayout;
using levelgen_testing::FreeRow;

// Drops the positions and keeps how often each value occurs, which is what a deal has to preserve.
// Being an ordered map, its first and last keys are the lowest and highest kind.
std::map<std::int32_t, int> Counts(const std::vector<std::int32_t>& values) {
  std::map<std::int32_t, int> counts;
  for (const auto v : values) ++counts[v];
  return counts;
}

// The seed and the number of kinds must both be set before OnRandom, which uses them. A new
// generator for each call keeps runs independent, so equal arguments can be compared directly.
std::vector<std::int32_t> Generate(const engine::Vector3IntList& layout, int seed, int kinds) {
  StrictGenerateNew generator(layout, nullptr);
  generator.Seed(seed);
  generator.M14(kinds);
  return generator.OnRandom();
}

TEST(Mod14, FoldsTriplesOntoTheKinds) {
  const auto layout = DemoLayout("large");
  // With a single kind every triple folds onto 1, whatever the deal was.
  EXPECT_EQ(Generate(layout, 4, 1), std::vector<std::int32_t>(layout.size(), 1));
  const auto kinds = Generate(layout, 4, 12);
  const auto counts = Counts(kinds);
  // Twelve different values with lowest 1 and highest 12 mean that every kind in between occurs
  // too.
  EXPECT_EQ(counts.size(), 12U);
  EXPECT_EQ(counts.begin()->first, 1);
  EXPECT_EQ(counts.rbegin()->first, 12);
  for (const auto& [kind, count] : counts) EXPECT_EQ(count % 3, 0) << kind;
}

TEST(Mod14, ZeroOrLessKeepsTripleIds) {
  const auto layout = DemoLayout("medium");
  const auto ids = Generate(layout, 9, -1);
  EXPECT_EQ(Generate(layout, 9, 0), ids);
  // Without folding each triple keeps an id of its own, so there are a third as many values as
  // positions.
  EXPECT_EQ(Counts(ids).size(), layout.size() / 3);
}

TEST(Mod14, AnnotatesEachTileWithItsTriple) {
  StrictGenerateNew generator(DemoLayout("pyramid_small"), nullptr);
  generator.Seed(2);
  generator.M14(5);
  generator.OnRandom();
  // RecordNodes holds the tiles in dealing order, three in a row for each triple, while
  // RecordHardCongfig has one entry for each triple; hence steps of 3 here and k / 3 there. The
  // tiles at 3, 4 and 5 belong to entry 1.
  for (std::size_t k = 0; k < generator.RecordNodes.size(); k += 3) {
    Node* a = generator.RecordNodes[k];
    Node* b = generator.RecordNodes[k + 1];
    Node* c = generator.RecordNodes[k + 2];
    EXPECT_EQ(a->HardConfig, generator.RecordHardCongfig[k / 3]);
    // Each tile stores the indexes of its two partners. The order matters: the first tile holds
    // second then third, the last holds second then first.
    EXPECT_EQ(a->OtherNodeId, (engine::Vector2{static_cast<float>(b->Test_Index),
                                               static_cast<float>(c->Test_Index)}));
    EXPECT_EQ(c->OtherNodeId, (engine::Vector2{static_cast<float>(b->Test_Index),
                                               static_cast<float>(a->Test_Index)}));
    EXPECT_EQ(a->Card, c->Card);
  }
}

TEST(Mod14, StopsAtTheFirstFallbackTripleAndReportsIt) {
  testing_support::LogCapture log;
  // Six tiles on the same cell of the same layer, which the deal can't take apart.
  engine::Vector3IntList jammed(6, engine::Vector3Int{0, 0, 1});
  EXPECT_EQ(Generate(jammed, 1, 5), (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}));
  // Two triples fall back, but the error is logged once for the level and not once for each
  // triple.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Mod14"), 1);
}

TEST(OnRefresh, WholeTriplesKeepTheirKinds) {
  StrictGenerateNew generator(FreeRow(6), nullptr);
  // OnRefresh is called without Seed here, so the shared random state is set to make the run
  // repeatable.
  engine::Random::InitState(21);
  std::vector<std::int32_t> cards{5, 5, 5, 7, 7, 7};
  const auto result = generator.OnRefresh(cards);
  EXPECT_EQ(Counts(result), (std::map<std::int32_t, int>{{5, 3}, {7, 3}}));
  // The first and last tile of each dealt triple must have received the same card, so triples are
  // handed out whole.
  for (std::size_t k = 0; k < 6; k += 3) {
    const auto& record = generator.RecordNodes;
    EXPECT_EQ(result[static_cast<std::size_t>(record[k]->Test_Index)],
              result[static_cast<std::size_t>(record[k + 2]->Test_Index)]);
  }
  // A successful refresh leaves the caller's list at its size, unlike the failed deal tested
  // further down.
  EXPECT_EQ(cards.size(), 6U);
}

TEST(OnRefresh, LeftoversGoToTilesFreeAtTheStart) {
  StrictGenerateNew generator(FreeRow(6), nullptr);
  engine::Random::InitState(21);
  // Four 5s and two 7s: one whole triple of 5, with one 5 and two 7s over.
  std::vector<std::int32_t> cards{5, 5, 5, 5, 7, 7};
  // The leftover 5, 7, 7 take the first free tiles, in the order 7, 7, 5; the one triple of
  // 5 is dealt on the rest.
  EXPECT_EQ(generator.OnRefresh(cards), (std::vector<std::int32_t>{7, 7, 5, 5, 5, 5}));
}

// Three whole triples of kinds 1, 2 and 3. Kind 1 goes in first and so ends up last in the order,
// which is where triple id 3 looks: its tiles must show 1. Twelve seeds show that this doesn't
// hang on one lucky deal.
TEST(OnRefresh, KindInsertedFirstEndsUpLast) {
  for (int seed = 1; seed <= 12; ++seed) {
    StrictGenerateNew generator(FreeRow(9), nullptr);
    engine::Random::InitState(seed);
    std::vector<std::int32_t> cards{1, 1, 1, 2, 2, 2, 3, 3, 3};
    const auto result = generator.OnRefresh(cards);
    // The mapping from ids to the order applies to a completed deal, so a fallback must stop the
    // test here.
    ASSERT_FALSE(generator.FellBack());
    // Triple id 3 gets the last entry of the order.
    for (const auto& node : generator.L_Nodes) {
      if (node->Card == 3) {
        EXPECT_EQ(result[static_cast<std::size_t>(node->Test_Index)], 1) << seed;
      }
    }
  }
}

// When the deal fails the cards are still all handed out, three of each, but the caller's list is
// used up on the way. A caller that needs the cards afterwards must keep a copy.
TEST(OnRefresh, FailedDealReturnsAPermutationAndEmptiesTheInput) {
  engine::Vector3IntList jammed(6, engine::Vector3Int{0, 0, 1});
  StrictGenerateNew generator(jammed, nullptr);
  engine::Random::InitState(5);
  std::vector<std::int32_t> cards{1, 1, 1, 2, 2, 2};
  const auto result = generator.OnRefresh(cards);
  EXPECT_TRUE(generator.FellBack());
  EXPECT_TRUE(cards.empty());
  EXPECT_EQ(Counts(result), (std::map<std::int32_t, int>{{1, 3}, {2, 3}}));
}

TEST(OnRefresh, IndexErrorsReachTheCaller) {
  engine::Vector3IntList jammed(6, engine::Vector3Int{0, 0, 1});
  StrictGenerateNew stuck(jammed, nullptr);
  // Four 1s and two 2s leave 1, 2 and 2 over, and these need free tiles, which the jammed layout
  // can't offer.
  std::vector<std::int32_t> leftovers{1, 1, 1, 1, 2, 2};
  EXPECT_THROW(stuck.OnRefresh(leftovers), std::out_of_range);

  StrictGenerateNew generator(FreeRow(6), nullptr);
  // Three cards make one triple while six tiles need two, so the lookup for the second runs past
  // the end.
  std::vector<std::int32_t> tooFew{5, 5, 5};
  EXPECT_THROW(generator.OnRefresh(tooFew), std::out_of_range);
}

TEST(OnRefresh, RunningLevelIsDealtAgainWithTheSameCounts) {
  const auto layout = DemoLayout("large");
  StrictGenerateNew generator(layout, nullptr);
  generator.Seed(8);
  generator.M14(12);
  auto cards = generator.OnRandom();
  // Taken before the refresh, since OnRefresh works on the caller's list and may change it.
  const auto counts = Counts(cards);
  const auto refreshed = generator.OnRefresh(cards);
  EXPECT_FALSE(generator.FellBack());
  EXPECT_EQ(Counts(refreshed), counts);
}

}  // namespace
