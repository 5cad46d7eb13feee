// Layouts where deck tiles cover look tiles or the reverse: each covering tile leaves the board
// as a tile of its own group, so the deal ends with every position dealt once, or falls back and
// says so.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "level_fixtures.hpp"
#include "levelgen/clearability_check.hpp"
#include "levelgen/strict_generate_new.hpp"

namespace {

// Six look tiles in two rows with three deck tiles lying on the first row.
const engine::Vector3IntList kDeckOverLook{{0, 0, 1}, {2, 0, 1},   {4, 0, 1},
                                           {6, 0, 1}, {100, 0, 1}, {102, 0, 1},
                                           {1, 1, 0}, {3, 1, 0},   {5, 1, 0}};
// The same with the groups swapped: look tiles lying on deck tiles.
const engine::Vector3IntList kLookOverDeck{{0, 0, 0}, {2, 0, 0},   {4, 0, 0},
                                           {6, 0, 0}, {100, 0, 0}, {102, 0, 0},
                                           {1, 1, 1}, {3, 1, 1},   {5, 1, 1}};

// Every position has a value and every value lies on a multiple of three positions.
void ExpectComplete(const std::vector<std::int32_t>& kinds, const std::string& what) {
  std::map<std::int32_t, int> counts;
  for (const auto kind : kinds) ++counts[kind];
  EXPECT_FALSE(counts.contains(0)) << what;
  for (const auto& [kind, count] : counts) EXPECT_EQ(count % 3, 0) << what << " kind " << kind;
}

TEST(MixedCovers, EitherGroupOverTheOtherDealsCompleteClearableLevels) {
  const ClearabilityCheck check;
  for (const auto* layout : {&kDeckOverLook, &kLookOverDeck}) {
    for (const int kinds : {-1, 12}) {
      for (int seed = 1; seed <= 60; ++seed) {
        const std::string what =
            std::string(layout == &kDeckOverLook ? "deck over look" : "look over deck") + " seed " +
            std::to_string(seed) + " kinds " + std::to_string(kinds);
        StrictGenerateNew generator(*layout, nullptr);
        generator.Seed(seed);
        generator.M14(kinds);
        std::vector<std::int32_t> result;
        ASSERT_NO_THROW(result = generator.OnRandom()) << what;
        EXPECT_TRUE(generator.MixedCovers());
        EXPECT_FALSE(generator.FellBack()) << what;
        ExpectComplete(result, what);
        EXPECT_EQ(check.Check(*layout, result).result, ClearabilityCheck::Result::Clearable)
            << what;
      }
    }
  }
}

TEST(MixedCovers, RefreshKeepsEveryKindsCount) {
  StrictGenerateNew generator(kDeckOverLook, nullptr);
  generator.Seed(4);
  generator.OnRandom();
  std::vector<std::int32_t> cards{5, 5, 5, 7, 7, 7, 9, 9, 9};
  auto refreshed = generator.OnRefresh(cards);
  std::sort(refreshed.begin(), refreshed.end());
  EXPECT_EQ(refreshed, (std::vector<std::int32_t>{5, 5, 5, 7, 7, 7, 9, 9, 9}));
}

TEST(MixedCovers, LayoutsThatKeepTheGroupsApartAreNotMixed) {
  StrictGenerateNew generator(levelgen_testing::DemoLayout("medium"), nullptr);
  generator.Init();
  EXPECT_FALSE(generator.MixedCovers());
}

// The deal cap ends the loop with tiles left: that is a fallback, never a level with holes.
TEST(DealCap, TilesLeftAtTheCapFallBackInsteadOfStayingUndealt) {
  engine::Vector3IntList layout;
  for (int layer = 0; layer < 6; ++layer)
    for (int row = 0; row < 100; ++row)
      for (int col = 0; col < 6; ++col)
        layout.push_back({2 * row * 50 + 4 * col + layer % 2, layer, 1});
  StrictGenerateNew generator(layout, nullptr);
  generator.Seed(1);
  const auto result = generator.OnRandom();
  EXPECT_TRUE(generator.FellBack());
  ExpectComplete(result, "capped");
}

// Layers at the ends of the 32-bit range: the recolouring neither overflows nor allocates by
// the distance between layers.
TEST(LayerLimits, LayersAtTheIntegerLimitsRecolourSoundly) {
  for (const int layer :
       {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    auto layout = levelgen_testing::DemoLayout("pyramid_small");
    layout.front().y = layer;
    StrictGenerateNew generator(layout, nullptr);
    generator.Seed(1);
    generator.M14(12);
    const auto result = generator.OnRandom();
    ASSERT_EQ(result.size(), layout.size());
    for (const auto kind : result) {
      EXPECT_GE(kind, 1) << layer;
      EXPECT_LE(kind, 12) << layer;
    }
  }
}

// Moving every layer up by the same amount changes nothing.
TEST(LayerLimits, ShiftedLayersGiveTheSameLevel) {
  const auto layout = levelgen_testing::DemoLayout("medium");
  auto shifted = layout;
  for (auto& position : shifted) position.y += 2000000000;
  StrictGenerateNew a(layout, nullptr);
  StrictGenerateNew b(shifted, nullptr);
  for (auto* generator : {&a, &b}) {
    generator->Seed(9);
    generator->M14(12);
  }
  EXPECT_EQ(a.OnRandom(), b.OnRandom());
}

TEST(LayoutBounds, OverlongLayoutsAndDeepStacksAreRefused) {
  EXPECT_THROW(
      StrictGenerateNew(engine::Vector3IntList(StrictGenerateNew::kMaxPositions + 1), nullptr),
      std::length_error);
  // Three thousand tiles on one cell: every tile covers every tile below it.
  engine::Vector3IntList tower;
  for (int layer = 0; layer < 3000; ++layer) tower.push_back({0, layer, 1});
  StrictGenerateNew generator(tower, nullptr);
  generator.Seed(1);
  EXPECT_THROW(generator.OnRandom(), std::length_error);
}

}  // namespace
