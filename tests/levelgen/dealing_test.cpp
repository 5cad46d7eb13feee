#include <gtest/gtest.h>

#include "levelgen/strict_generate_new.hpp"
#include "platform/engine/random.hpp"

namespace {

using State = std::array<std::uint32_t, 4>;

State RandomState() { return engine::Random::Global().state(); }

State Advanced(State from, int draws) {
  engine::Xorshift128 reference;
  reference.set_state(from);
  for (int i = 0; i < draws; ++i) reference.Next();
  return reference.state();
}

// `jammed` tiles stacked on one cell of one layer (never free, so never candidates) and
// `handTiles` free tiles far away that are moved straight into the hand.
StrictGenerateNew WithHand(int jammed, int handTiles) {
  engine::Vector3IntList layout;
  for (int i = 0; i < jammed; ++i) layout.push_back({0, 0, 1});
  for (int i = 0; i < handTiles; ++i) layout.push_back({20 + 2 * i, 0, 1});
  StrictGenerateNew generator(layout, nullptr);
  generator.M_Card = 1;
  generator.Init();
  for (int i = 0; i < handTiles; ++i) {
    Node* tile = generator.L_Nodes[static_cast<std::size_t>(jammed + i)].get();
    generator.Hand_Nodes_Add(tile);
    generator.Ori_Nodes_Remove(tile);
    generator.StackCount -= 1;
  }
  return generator;
}

// A pyramid whose free tiles cover tiles at reach depth 2 and 3.
StrictGenerateNew Pyramid() {
  engine::Vector3IntList layout;
  for (int layer = 0; layer < 3; ++layer)
    for (int row = 0; row < 4 - layer; ++row)
      for (int col = 0; col < 4 - layer; ++col)
        layout.push_back({(2 * row + layer) * 50 + 2 * col + layer, layer, 1});
  StrictGenerateNew generator(layout, nullptr);
  generator.M_Card = 1;
  generator.Init();
  return generator;
}

TEST(Dealing, BudgetShutsOutDeepTargets) {
  // Level 0 single targets lie at depth 3: five tiles in hand leave room for two.
  engine::Random::InitState(4);
  auto generator = Pyramid();
  const State before = RandomState();
  EXPECT_FALSE(generator.DealCard1(0, 5, false));
  EXPECT_EQ(RandomState(), before);
  EXPECT_TRUE(generator.DealCard1(0, 4, false));
  EXPECT_EQ(generator.RecordNodes.size(), 3U);
  EXPECT_EQ(generator.RecordHardCongfig.back(), (engine::Vector4{3, 0, 0, 0}));
  EXPECT_TRUE(generator.Hand_Nodes.empty());
}

TEST(Dealing, FullHandCanOnlyDealThreeHandTiles) {
  auto generator = WithHand(9, 7);
  engine::Random::InitState(2);
  EXPECT_FALSE(generator.DealCard1(0, 7, false));
  EXPECT_FALSE(generator.DealCard2(0, 7, false));
  EXPECT_TRUE(generator.DealCard3(0, 7, false));
  EXPECT_EQ(generator.Hand_Nodes.size(), 4U);
  EXPECT_EQ(generator.RecordNodes.size(), 3U);
  EXPECT_EQ(generator.RecordHardCongfig.back(), (engine::Vector4{1, 1, 1, 0}));
}

TEST(Dealing, ThreeHandTilesNeedThreeInHandAndAtMostNineOnTheBoard) {
  const struct {
    int jammed, hand;
    bool deals;
  } cases[] = {{9, 3, true}, {10, 3, false}, {9, 2, false}};
  for (const auto& c : cases) {
    auto generator = WithHand(c.jammed, c.hand);
    engine::Random::InitState(8);
    EXPECT_EQ(generator.DealCard3(0, c.hand, false), c.deals) << c.jammed << "/" << c.hand;
  }
}

TEST(Dealing, RetryModeSkipsTheDoubleWithoutDrawing) {
  auto generator = Pyramid();
  engine::Random::InitState(3);
  const State before = RandomState();
  EXPECT_FALSE(generator.DealCardDouble(2, 0, true));
  EXPECT_EQ(RandomState(), before);
  EXPECT_TRUE(generator.RecordNodes.empty());
}

TEST(Dealing, DoubleDealsTwoTriplesWithConsecutiveIds) {
  // Level 2 doubles need a deck tile at depth 2 for their second triple: a deck pile of two.
  engine::Vector3IntList layout;
  for (int layer = 0; layer < 3; ++layer)
    for (int row = 0; row < 4 - layer; ++row)
      for (int col = 0; col < 4 - layer; ++col)
        layout.push_back({(2 * row + layer) * 50 + 2 * col + layer, layer, 1});
  for (int layer = 0; layer < 4; ++layer) layout.push_back({20, layer, 0});
  StrictGenerateNew generator(layout, nullptr);
  engine::Random::InitState(6);
  generator.M_Card = 1;
  generator.Init();
  ASSERT_TRUE(generator.DealCardDouble(2, 0, false));
  ASSERT_EQ(generator.RecordNodes.size(), 6U);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(generator.RecordNodes[i]->Card, 1);
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(generator.RecordNodes[i]->Card, 2);
  EXPECT_FALSE(generator.RecordNodes[5]->IsLook);
  EXPECT_EQ(generator.RecordHardCongfig.back(), (engine::Vector4{0, 0, 0, 0}));
  EXPECT_EQ(generator.RecordHards, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(generator.M_Card, 2);
}

TEST(Dealing, TwoTargetsWithAnEmptyHandTakeNoHandTile) {
  // Y lies under X; Z is free on its own. (2,1) gives Y, X over it, and Z.
  StrictGenerateNew generator({{0, 0, 1}, {51, 1, 1}, {10, 0, 1}}, nullptr);
  generator.M_Card = 1;
  generator.Init();
  engine::Random::InitState(1);
  ASSERT_TRUE(generator.DealCard2(0, 0, false));
  EXPECT_EQ(generator.RecordHardCongfig.back(), (engine::Vector4{2, 1, 0, 0}));
  for (const auto& node : generator.L_Nodes) EXPECT_EQ(node->Card, 1);
  EXPECT_TRUE(generator.Hand_Nodes.empty());
  EXPECT_EQ(generator.StackCount, 0);
}

TEST(Dealing, PairThatNeverComesApartGivesUpOnTheHundredAndFirstDrawing) {
  // The only depth-1 candidate covers the only depth-2 one: every pair shares X.
  StrictGenerateNew generator({{0, 0, 1}, {51, 1, 1}}, nullptr);
  generator.M_Card = 1;
  generator.Init();
  engine::Random::InitState(12);
  const State before = RandomState();
  EXPECT_FALSE(generator.DealCard2(0, 0, false));
  // One start draw, one form draw, then 101 drawings of two.
  EXPECT_EQ(RandomState(), Advanced(before, 1 + 1 + 101 * 2));
  EXPECT_TRUE(generator.RecordNodes.empty());
  EXPECT_TRUE(generator.Hand_Nodes.empty());
  EXPECT_EQ(generator.StackCount, 2);
}

TEST(Dealing, DeckCandidatesNeedTheDeckShareOrRetry) {
  // Twelve look tiles and one deck tile: one deck tile is below the starting share, so deck
  // targets are only offered in retry mode (or on an almost empty board).
  engine::Vector3IntList layout;
  for (int i = 0; i < 12; ++i) layout.push_back({2 * i, 0, 1});
  layout.push_back({40, 0, 0});
  StrictGenerateNew generator(layout, nullptr);
  generator.Init();
  EXPECT_TRUE(generator.GetNodes(-1, false).empty());
  EXPECT_EQ(generator.GetNodes(-1, true).size(), 1U);
  EXPECT_TRUE(generator.GetNodes(0, true).empty());
  EXPECT_EQ(generator.GetNodes(1, false).size(), 12U);
  EXPECT_EQ(generator.GetNodes(1, true).size(), 13U);
}

TEST(Dealing, CandidatesOfAnySetAreItsTilesAndWhatTheyCover) {
  auto generator = Pyramid();
  // Layer 2 is free; the corners of layer 1 lie under one of them (depth 2).
  NodeSet top;
  generator.Ori_Nodes.ForEach([&](Node* node) { top.Add(node); });
  for (const int deep : {1, 2, 3, 4}) {
    const auto cached = generator.GetStackDeepNodes(deep, generator.Ori_Nodes);
    EXPECT_EQ(generator.GetStackDeepNodes(deep, top), cached) << deep;
    for (const Node* node : cached) EXPECT_EQ(static_cast<int>(node->Presets.size()) + 1, deep);
  }
  EXPECT_EQ(generator.GetStackDeepNodes(1, top).size(), 4U);
  EXPECT_EQ(generator.GetStackDeepNodes(2, top).size(), 4U);
  // Taking a tile changes the lists at once.
  generator.StackCard(generator.GetStackDeepNodes(1, generator.Ori_Nodes).front(), 0);
  EXPECT_EQ(generator.GetStackDeepNodes(1, generator.Ori_Nodes).size(), 3U);
}

}  // namespace
