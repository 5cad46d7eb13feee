/*
 * Checks how local and world placement of transforms are derived from each other along a chain of
 * parents, how siblings are ordered, and how rotations combine and are cleaned up. A world value
 * is the local one scaled, turned and then moved by each parent in turn; setting a world value
 * runs the same steps backwards. The first tests use scale and offset only, so results can be
 * compared exactly. Those with a turned parent go through trigonometry and compare within a
 * tolerance.
 */
#include <cmath>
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

  // The local (1, 1, 0) is now read in the parent's space: 10 + 2 * 1 = 12 for x and 2 * 1 = 2 for
  // y.
  child.SetParent(&parent, false);  // keep the local values
  EXPECT_EQ(child.position(), (Vector3{12, 2, 0}));
  EXPECT_EQ(child.lossyScale(), (Vector3{2, 2, 2}));

  child.SetParent(nullptr);  // keep the world values
  EXPECT_EQ(child.localPosition(), (Vector3{12, 2, 0}));
  EXPECT_EQ(child.localScale(), (Vector3{2, 2, 2}));

  // Keeping the world place means undoing the parent: (12 - 10) / 2 = 1 for x, 2 / 2 = 1 for y and
  // for the scale.
  child.SetParent(&parent);
  EXPECT_EQ(child.localPosition(), (Vector3{1, 1, 0}));
  EXPECT_EQ(child.localScale(), (Vector3{1, 1, 1}));
  // A world position is stored as a local one, so the world origin becomes (0 - 10) / 2 = -5.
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

// Joins the children's names in sibling order, so one-letter names give a string such as "bcad" to
// compare.
std::string Order(const engine::Transform& parent) {
  std::string names;
  for (const engine::Transform* child : parent.children()) names += child->gameObject().name();
  return names;
}

TEST_F(EngineTest, SiblingIndexMovesAChildAmongItsSiblings) {
  struct Case {
    const char* child;
    // The index counts places after the child has been taken out: "a" to 2 in "abcd" leaves "bcd"
    // and goes in after "c", giving "bcad".
    int index;  // -1: first, 99: past the end, as scripts may ask
    const char* order;
  };
  const Case cases[] = {
      {"a", 2, "bcad"},  {"d", 0, "dabc"},  {"c", 1, "acbd"},
      {"b", -1, "bacd"}, {"a", 99, "bcda"}, {"c", 2, "abcd"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh row, because a move would otherwise start from the order the previous
    // case left.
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

namespace {

using engine::Quaternion;
using engine::Space;

::testing::AssertionResult Near(Vector3 got, Vector3 expected) {
  // The differences of the three axes are summed. A NaN makes the comparison below false, so it
  // counts as a failure and not as near.
  const float off =
      std::fabs(got.x - expected.x) + std::fabs(got.y - expected.y) + std::fabs(got.z - expected.z);
  if (off < 1e-4F) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.x << ", " << got.y << ", " << got.z << "), expected (" << expected.x << ", "
         << expected.y << ", " << expected.z << ")";
}

// A parent at (10, 0, 0), scaled by 2 and turned 90 degrees about z; its child one unit along x.
class TurnedParentTest : public EngineTest {
 protected:
  // The two references below are initialised before this body runs, parent first. Attaching with
  // false leaves the local values alone, and the later setters then place both objects.
  TurnedParentTest() {
    child.SetParent(&parent, false);
    parent.set_localPosition({10, 0, 0});
    parent.set_localScale({2, 2, 2});
    parent.set_localEulerAngles({0, 0, 90});
    child.set_localPosition({1, 0, 0});
  }
  engine::Transform& parent = engine.CreateGameObject("P").transform();
  engine::Transform& child = engine.CreateGameObject("C").transform();
};

TEST_F(TurnedParentTest, ChildrenAreScaledThenTurnedThenMovedByTheirParents) {
  // One unit along x is scaled to 2, turned onto y and moved by 10 along x, which gives (10, 2,
  // 0).
  EXPECT_TRUE(Near(child.position(), {10, 2, 0}));
  child.set_localEulerAngles({0, 0, 30});
  EXPECT_TRUE(Near(child.eulerAngles(), {0, 0, 120}));
  EXPECT_TRUE(Near(child.right(), Quaternion::Euler(0, 0, 120) * Vector3{1, 0, 0}));
  // The child inherits the scale of 2, so its own unit along x is 2 units long in the world,
  // turned by 90 + 30 = 120 degrees.
  EXPECT_TRUE(Near(child.TransformPoint({1, 0, 0}),
                   Vector3{10, 2, 0} + Quaternion::Euler(0, 0, 120) * Vector3{2, 0, 0}));
  EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint({3, -4, 5})), {3, -4, 5}));
  // A direction is only turned, while a vector is also scaled, so its length becomes 2. The
  // parent's position enters neither.
  EXPECT_TRUE(Near(parent.TransformDirection({1, 0, 0}), {0, 1, 0}));
  EXPECT_TRUE(Near(parent.TransformVector({1, 0, 0}), {0, 2, 0}));

  child.set_position({10, 0, 0});  // back onto the parent's origin
  EXPECT_TRUE(Near(child.localPosition(), {0, 0, 0}));
  // The world offset is (-6, 0, 0). Turning it back by 90 degrees gives (0, 6, 0), and dividing by
  // the scale of 2 gives (0, 3, 0).
  child.set_position({4, 0, 0});  // six to the parent's left is three down its own y
  EXPECT_TRUE(Near(child.localPosition(), {0, 3, 0}));
}

TEST_F(TurnedParentTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
  child.set_localEulerAngles({0, 0, 30});
  child.SetParent(nullptr);
  EXPECT_TRUE(Near(child.position(), {10, 2, 0}));
  EXPECT_TRUE(Near(child.localEulerAngles(), {0, 0, 120}));
  EXPECT_TRUE(Near(child.localScale(), {2, 2, 2}));
  child.SetParent(&parent);
  EXPECT_TRUE(Near(child.localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(child.localEulerAngles(), {0, 0, 30}));
  // With false the local values are kept, so without a parent (1, 0, 0) and 30 degrees become the
  // world values and the object jumps.
  child.SetParent(nullptr, false);
  EXPECT_TRUE(Near(child.position(), {1, 0, 0}));
  EXPECT_TRUE(Near(child.eulerAngles(), {0, 0, 30}));
}

TEST_F(TurnedParentTest, RotateTurnsAboutTheObjectsOwnAxesOrTheWorlds) {
  child.set_localEulerAngles({90, 0, 0});
  // Own axes: the turn comes before the local one; world axes: after the whole chain.
  const Quaternion before = child.rotation();
  child.Rotate({0, 0, 90}, Space::Self);
  EXPECT_TRUE(Near(child.forward(), before * Quaternion::Euler(0, 0, 90) * Vector3{0, 0, 1}));
  // Undoes the first turn, so that the world turn starts from the same rotation that was saved in
  // before.
  child.set_localEulerAngles({90, 0, 0});
  child.Rotate({0, 0, 90}, Space::World);
  EXPECT_TRUE(Near(child.forward(), Quaternion::Euler(0, 0, 90) * before * Vector3{0, 0, 1}));
  // Each further world turn is multiplied on the left, so this one is applied after the turn about
  // z.
  child.Rotate({1, 0, 0}, 90, Space::World);
  EXPECT_TRUE(Near(child.forward(), Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 0, 90) *
                                        before * Vector3{0, 0, 1}));
}

TEST_F(EngineTest, BrokenRotationsAreTakenAsNone) {
  engine::Transform& t = engine.CreateGameObject("T").transform();
  // None of these can be normalised: the first has length zero, the second holds a NaN, and the
  // squares of 1e30 overflow a float to infinity.
  const Quaternion broken[] = {{0, 0, 0, 0}, {std::nanf(""), 0, 0, 1}, {1e30F, 1e30F, 0, 0}};
  for (const Quaternion& q : broken) {
    // Starts from a real turn, so that an identity afterwards must come from the setter and not
    // from a value left untouched.
    t.set_localEulerAngles({0, 0, 45});
    t.set_localRotation(q);
    EXPECT_TRUE(t.localRotation().isIdentity()) << q.x << " " << q.w;
  }
  t.set_localEulerAngles({std::nanf(""), 0, 0});
  EXPECT_TRUE(t.localRotation().isIdentity());
  // The length is 5, so the stored parts are 3 / 5 = 0.6 and 4 / 5 = 0.8.
  t.set_localRotation({0, 0, 3, 4});  // kept normalised
  EXPECT_FLOAT_EQ(t.localRotation().z, 0.6F);
  EXPECT_FLOAT_EQ(t.localRotation().w, 0.8F);
}

}  // namespace
