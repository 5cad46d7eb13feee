#include <string>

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
  EXPECT_EQ(child.position(), (Vector3{12, 2, 0}));
  EXPECT_EQ(child.lossyScale(), (Vector3{2, 2, 2}));

  child.SetParent(nullptr);  // keep the world values
  EXPECT_EQ(child.localPosition(), (Vector3{12, 2, 0}));
  EXPECT_EQ(child.localScale(), (Vector3{2, 2, 2}));

  child.SetParent(&parent);
  EXPECT_EQ(child.localPosition(), (Vector3{1, 1, 0}));
  EXPECT_EQ(child.localScale(), (Vector3{1, 1, 1}));
  child.set_position({0, 0, 0});
  EXPECT_EQ(child.localPosition(), (Vector3{-5, 0, 0}));

  engine::Transform& grandchild = engine.CreateGameObject("G").transform();
  grandchild.SetParent(&child);
  EXPECT_EQ(parent.Find("C/G"), &grandchild);
  EXPECT_EQ(parent.Find("C/X"), nullptr);
  EXPECT_EQ(&grandchild.root(), &parent);
  EXPECT_EQ(parent.childCount(), 1U);
  EXPECT_EQ(grandchild.GetSiblingIndex(), 0);
}

std::string Order(const engine::Transform& parent) {
  std::string names;
  for (const engine::Transform* child : parent.children()) names += child->gameObject().name();
  return names;
}

TEST_F(EngineTest, SiblingIndexMovesAChildAmongItsSiblings) {
  struct Case {
    const char* child;
    int index;  // -1: first, 99: past the end, as scripts may ask
    const char* order;
  };
  const Case cases[] = {
      {"a", 2, "bcad"},  {"d", 0, "dabc"},  {"c", 1, "acbd"},
      {"b", -1, "bacd"}, {"a", 99, "bcda"}, {"c", 2, "abcd"},
  };
  for (const Case& c : cases) {
    auto& row = engine.CreateGameObject("row");
    for (const char* name : {"a", "b", "c", "d"}) {
      engine.CreateGameObject(name).transform().SetParent(&row.transform());
    }
    row.transform().Find(c.child)->SetSiblingIndex(c.index);
    EXPECT_EQ(Order(row.transform()), c.order) << c.child << " to " << c.index;
  }
  auto& root = engine.CreateGameObject("root");
  root.transform().SetSiblingIndex(3);  // roots keep no order: nothing happens
  EXPECT_EQ(root.transform().GetSiblingIndex(), 0);
}

TEST_F(EngineTest, FirstAndLastSibling) {
  auto& row = engine.CreateGameObject("row");
  for (const char* name : {"a", "b", "c"}) {
    engine.CreateGameObject(name).transform().SetParent(&row.transform());
  }
  row.transform().Find("a")->SetAsLastSibling();
  EXPECT_EQ(Order(row.transform()), "bca");
  row.transform().Find("a")->SetAsFirstSibling();
  EXPECT_EQ(Order(row.transform()), "abc");
}

}  // namespace
