/*
 * Checks how world placement is derived from a parent and which values a change of parent
 * preserves: SetParent with false keeps the local ones, while the one-argument form keeps the
 * world ones and recomputes the local ones.
 */
#include "engine_fixture.hpp"

namespace {

using engine::Vector3;
using engine_testing::EngineTest;

TEST_F(EngineTest, WorldPlacementFollowsParentsAndCanBeKeptWhenReparenting) {
  engine::Transform& parent = engine.CreateGameObject("P").transform();
  engine::Transform& child = engine.CreateGameObject("C").transform();
  parent.set_localPosition({10, 0, 0});
  parent.set_localScale({2, 2, 2});
  child.set_localPosition({1, 1, 0});

  child.SetParent(&parent, false);  // keep the local values
  // Parent position plus parent scale times local position: x is 10 + 2 * 1 = 12, y is 0 + 2 * 1 =
  // 2.
  EXPECT_EQ(child.position(), (Vector3{12, 2, 0}));
  EXPECT_EQ(child.lossyScale(), (Vector3{2, 2, 2}));

  child.SetParent(nullptr);  // keep the world values
  EXPECT_EQ(child.localPosition(), (Vector3{12, 2, 0}));
  EXPECT_EQ(child.localScale(), (Vector3{2, 2, 2}));

  child.SetParent(&parent);
  EXPECT_EQ(child.localPosition(), (Vector3{1, 1, 0}));
  EXPECT_EQ(child.localScale(), (Vector3{1, 1, 1}));
  child.set_position({0, 0, 0});
  // The inverse of that sum: (0 - 10) / 2 = -5.
  EXPECT_EQ(child.localPosition(), (Vector3{-5, 0, 0}));

  engine::Transform& grandchild = engine.CreateGameObject("G").transform();
  grandchild.SetParent(&child);
  EXPECT_EQ(parent.Find("C/G"), &grandchild);
  EXPECT_EQ(parent.Find("C/X"), nullptr);
  EXPECT_EQ(&grandchild.root(), &parent);
  EXPECT_EQ(parent.childCount(), 1U);
  EXPECT_EQ(grandchild.GetSiblingIndex(), 0);
}

}  // namespace
