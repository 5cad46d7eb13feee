/*
 * Checks the tile model under the level generator: ids as grid cells, the overlap rule, and nodes
 * that record which tiles cover them. Nodes are first linked by hand, then by
 * StrictGenerateNew::Init, which turns a layout into L_Nodes and a parallel set of copies in
 * Select_Nodes. Presets should hold direct covers and those reached through other tiles, and
 * Children the reverse links. The order of these lists is compared as well as their content, so a
 * change that merely reorders them fails here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "levelgen/node.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "levelgen/tile_utils.hpp"

namespace {

std::vector<Node*> Items(const NodeList& list) { return {list.begin(), list.end()}; }

TEST(TileUtils, IdsMapToQuadrants) {
  // The id modulo 10000 gives x = rest % 50 and y = rest / 50, and the ten-thousands digit gives
  // the signs: 1 negates x, 2 negates y, 3 both. So 20051 has rest 51, cell (1, 1), and becomes
  // (1, -1). Zero has no sign, so 0, 10000, 20000 and 30000 name one cell.
  const struct {
    int id;
    engine::Vector2Int cell;
  } cases[] = {{0, {0, 0}},       {10000, {0, 0}},  {20000, {0, 0}},   {30000, {0, 0}},
               {10051, {-1, 1}},  {20051, {1, -1}}, {30102, {-2, -2}}, {51, {1, 1}},
               {9999, {49, 199}}, {10001, {-1, 0}}, {20001, {1, 0}},   {30001, {-1, 0}}};
  for (const auto& c : cases) EXPECT_EQ(TileUtils::IdToV2(c.id), c.cell) << c.id;
}

TEST(TileUtils, CollideWithinOneStepOnBothAxes) {
  // The distance is measured between cells, not ids: 1 and 10001 stand at x = 1 and x = -1, two
  // apart, so they miss, while 0 and 10001 are one apart and collide.
  const struct {
    int a, b;
    bool collide;
  } cases[] = {{0, 0, true},     {0, 51, true},   {0, 2, false},    {1, 10001, false},
               {0, 10001, true}, {0, 100, false}, {20050, 0, true}, {30051, 51, false}};
  for (const auto& c : cases)
    EXPECT_EQ(TileUtils::Collide(c.a, c.b), c.collide) << c.a << "/" << c.b;
}

TEST(Node, PresetsKeepCardBookkeepingAndLinkChildren) {
  Node below(0), same(1), other(2);
  // Reset enters the node itself as the first of its CardNodes. Of the two covers only the one
  // with the same Card joins that list, while Value counts both.
  below.Reset();
  below.Card = same.Card = 4;
  other.Card = 5;
  below.AddPreset(&same);
  below.AddPreset(&other);
  below.AddPreset(&same);
  EXPECT_EQ(Items(below.Presets), (std::vector<Node*>{&same, &other}));
  EXPECT_EQ(Items(same.Children), (std::vector<Node*>{&below}));
  EXPECT_FLOAT_EQ(below.Value, 2);
  EXPECT_EQ(below.CardNodes, (std::vector<Node*>{&below, &same}));

  below.AddActivePreset(&same);
  below.RemovePreset(&same);
  // The second removal finds nothing; if it still lowered the count, Value would be 0 below
  // instead of 1.
  below.RemovePreset(&same);
  EXPECT_EQ(Items(below.Presets), (std::vector<Node*>{&other}));
  EXPECT_FALSE(below.ActivePresets.Contains(&same));
  EXPECT_FLOAT_EQ(below.Value, 1);
  EXPECT_EQ(below.CardNodes, (std::vector<Node*>{&below}));
  EXPECT_FALSE(below.IsActive());
  below.RemovePreset(&other);
  EXPECT_TRUE(below.IsActive());
}

TEST(Node, ResetKeepsCardAndCopyLeavesRelationsBehind) {
  Node node(3), cover(4);
  node.Card = 7;
  node.PosId = 51;
  node.Deep = 2;
  node.IsLook = true;
  node.Test_Index = 3;
  node.ChunkId = 5;
  node.SelectId = 9;
  node.StoneNum = 2;
  node.AddPreset(&cover);
  node.Reset();
  EXPECT_EQ(node.Card, 7);
  EXPECT_TRUE(node.Presets.empty());
  EXPECT_EQ(node.ChunkId, 0);
  EXPECT_EQ(node.SelectId, 0);
  EXPECT_EQ(node.CardNodes, (std::vector<Node*>{&node}));

  node.AddPreset(&cover);
  node.ChunkId = 5;
  node.OtherNodeId = {1, 2};
  // A copy's CardNodes stays empty, unlike after Reset, where the node lists itself.
  const auto copy = Node::CopyOf(node);
  EXPECT_EQ(copy->key(), node.key());
  EXPECT_EQ(copy->Card, 7);
  EXPECT_EQ(copy->PosId, 51);
  EXPECT_EQ(copy->Deep, 2);
  EXPECT_TRUE(copy->IsLook);
  EXPECT_EQ(copy->Test_Index, 3);
  EXPECT_EQ(copy->StoneNum, 2);
  EXPECT_TRUE(copy->Presets.empty());
  EXPECT_TRUE(copy->CardNodes.empty());
  EXPECT_EQ(copy->ChunkId, 0);
  EXPECT_EQ(copy->OtherNodeId, (engine::Vector2{0, 0}));
  EXPECT_EQ(copy->RopeIndex, -1);
  EXPECT_EQ(copy->baseNodeType, -1);
  EXPECT_TRUE(copy->canClickControledByDrapery);
}

// A over B over C, where A overlaps B and B overlaps C but A does not overlap C.
TEST(CoverGraph, ClosureReachesThroughAChain) {
  // The cells are (0, 0), (1, 1) and (2, 2), so the ends of the chain are two steps apart. Entry 0
  // is C at the bottom, and it reaches A only through B, which is why B comes first in its
  // Presets.
  StrictGenerateNew generator({{0, 1, 1}, {51, 2, 1}, {102, 3, 1}}, nullptr);
  generator.Init();
  for (const auto* list : {&generator.L_Nodes, &generator.Select_Nodes}) {
    Node* c = (*list)[0].get();
    Node* b = (*list)[1].get();
    Node* a = (*list)[2].get();
    EXPECT_EQ(Items(c->Presets), (std::vector<Node*>{b, a}));
    EXPECT_EQ(Items(b->Presets), (std::vector<Node*>{a}));
    EXPECT_EQ(Items(a->Children), (std::vector<Node*>{b, c}));
    EXPECT_TRUE(a->Presets.empty());
  }
  EXPECT_EQ(generator.NodeMaxDeep, 3);
  // Only A is free: it is in its own active set and in those of everything below it.
  Node* a = generator.L_Nodes[2].get();
  for (const auto& node : generator.L_Nodes) EXPECT_TRUE(node->ActivePresets.Contains(a));
  EXPECT_TRUE(generator.Ori_Nodes.Contains(a));
  EXPECT_EQ(generator.Ori_Nodes.size(), 1U);
}

TEST(CoverGraph, OverlapOnOneLayerCoversBothWaysAndNeverFrees) {
  // The two tiles cover each other, so the closure leads from the first through the second back to
  // the first, which ends up among its own Presets. The third entry has flag 0 and is a deck tile,
  // counted in DeckCount and not in StackCount.
  StrictGenerateNew generator({{0, 0, 1}, {1, 0, 1}, {40, 0, 0}}, nullptr);
  generator.Init();
  Node* first = generator.L_Nodes[0].get();
  Node* second = generator.L_Nodes[1].get();
  EXPECT_TRUE(first->Presets.Contains(second));
  EXPECT_TRUE(second->Presets.Contains(first));
  EXPECT_TRUE(first->Presets.Contains(first));
  EXPECT_FALSE(first->IsActive());
  EXPECT_TRUE(generator.Ori_Nodes.empty());
  EXPECT_EQ(generator.Deck_Nodes.size(), 1U);
  EXPECT_EQ(generator.DeckCount, 1);
  EXPECT_EQ(generator.StackCount, 2);
  EXPECT_FLOAT_EQ(generator.deckPer, 0.5F);
}

// Keys instead of pointers make lists over two different sets of nodes comparable.
std::vector<int> Keys(const NodeList& list) {
  std::vector<int> keys;
  for (const Node* node : list) keys.push_back(node->key());
  return keys;
}

std::vector<int> Keys(const std::vector<Node*>& nodes) {
  std::vector<int> keys;
  for (const Node* node : nodes) keys.push_back(node->key());
  return keys;
}

// The copies carry the very lists of the layout's own nodes, entry for entry, wherever the
// tiles stand: at the far corners of the grid too, and in piles where one cell holds many.
TEST(CoverGraph, CopiesHoldTheLayoutsListsInTheSameOrder) {
  std::vector<engine::Vector3IntList> layouts = {
      // The four far corners, each a stack of two on neighbouring cells.
      {{9999, 0, 1}, {9948, 1, 1}, {39999, 0, 1}, {39948, 1, 0}, {19999, 2, 1}, {29999, 3, 1}},
  };
  engine::Vector3IntList pile;
  // Sixty tiles share 20 cells, three on each: tiles 0, 20 and 40 all have id 0 and lie on layers
  // 0, 2 and 4.
  for (int i = 0; i < 60; ++i) pile.push_back({(i * 7) % 5 + 51 * ((i * 3) % 4), i % 6, i % 3});
  layouts.push_back(pile);
  for (const auto& layout : layouts) {
    StrictGenerateNew generator(layout, nullptr);
    generator.Init();
    for (std::size_t i = 0; i < layout.size(); ++i) {
      const Node& own = *generator.L_Nodes[i];
      const Node& copy = *generator.Select_Nodes[i];
      EXPECT_EQ(Keys(copy.Presets), Keys(own.Presets)) << "tile " << i;
      EXPECT_EQ(Keys(copy.Children), Keys(own.Children)) << "tile " << i;
      EXPECT_FLOAT_EQ(copy.Value, own.Value) << "tile " << i;
      // The layout's own list starts with the tile itself; the copy's holds only its covers.
      EXPECT_EQ(Keys(copy.CardNodes),
                Keys(std::vector<Node*>(own.CardNodes.begin() + 1, own.CardNodes.end())))
          << "tile " << i;
      // Equal keys would not reveal a copy linked to the layout's own nodes, so the pointers are
      // checked too; a node's key is its index in the layout.
      for (const Node* preset : copy.Presets) {
        EXPECT_EQ(preset, generator.Select_Nodes[static_cast<std::size_t>(preset->key())].get());
      }
    }
  }
  // Corner tiles find their neighbours across the grid's last row and column.
  StrictGenerateNew corners(layouts[0], nullptr);
  corners.Init();
  EXPECT_EQ(Keys(corners.L_Nodes[0]->Presets), (std::vector<int>{1}));
  EXPECT_EQ(Keys(corners.L_Nodes[2]->Presets), (std::vector<int>{3}));
  EXPECT_TRUE(corners.L_Nodes[4]->Presets.empty());
}

TEST(NodeSet, IteratesInInsertionOrderAndReaddedGoesLast) {
  Node a(0), b(1), c(2);
  NodeSet set;
  set.Add(&a);
  set.Add(&b);
  set.Add(&c);
  // Add reports false for a node already in the set. Once removed and added again, a stands behind
  // c and does not get its old place back.
  EXPECT_FALSE(set.Add(&a));
  set.Remove(&a);
  set.Add(&a);
  std::vector<Node*> order;
  set.ForEach([&](Node* n) { order.push_back(n); });
  EXPECT_EQ(order, (std::vector<Node*>{&b, &c, &a}));
  EXPECT_EQ(set.size(), 3U);
}

}  // namespace
