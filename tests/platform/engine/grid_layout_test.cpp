/*
 * Checks where a grid layout group puts its children, with positions worked out by hand. MakeGrid
 * builds a grid with small children below a screen object. A test then changes the settings and
 * either calls Rebuild for a layout at once or runs a frame and lets the engine notice the change.
 * Results are read from the children's rect transforms, and for broken settings also from the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/grid_layout_group.hpp"
#include "platform/engine/layout_rebuilder.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/transform.hpp"

namespace engine_testing {
namespace {

using engine::GridLayoutGroup;
using engine::RectTransform;
using engine::Vector2;
using ::testing::Contains;
using ::testing::HasSubstr;

class GridLayoutTest : public EngineTest {
 protected:
  // A grid 400 x 300 with `children` children, each 10 x 10 and pivoted at its centre. It sits
  // below a root, which fills the screen as a root canvas would.
  GridLayoutGroup& MakeGrid(int children, const std::string& name = "Grid") {
    engine::GameObject& object = engine.CreateGameObject(name);
    object.transform().SetParent(&screen_.transform(), false);
    object.AddComponent<RectTransform>().sizeDelta = {400, 300};
    auto& grid = object.AddComponent<GridLayoutGroup>();
    for (int i = 0; i < children; ++i) AddChild(object.transform());
    return grid;
  }
  // Takes the engine from the parent, so it serves nested grids too. The 10 x 10 size differs from
  // the cell sizes used in the tests, which makes a child that was laid out easy to tell from one
  // left alone.
  static RectTransform& AddChild(engine::Transform& parent) {
    engine::GameObject& child = parent.engine().CreateGameObject("Cell");
    child.transform().SetParent(&parent, false);
    auto& rect = child.AddComponent<RectTransform>();
    rect.sizeDelta = {10, 10};
    return rect;
  }
  // The component is dereferenced unchecked, so the index must name an existing child that has a
  // RectTransform, as those from AddChild do.
  static RectTransform& Child(const GridLayoutGroup& grid, std::size_t index) {
    return *grid.transform().GetChild(index).gameObject().GetComponent<RectTransform>();
  }
  // Initialised from the inherited engine, which is ready before members of this class are built.
  engine::GameObject& screen_ = engine.CreateGameObject("Screen");

  static void Rebuild(const GridLayoutGroup& grid) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
        *grid.gameObject().GetComponent<RectTransform>());
  }
};

struct GridCase {
  const char* name;
  // Runs after the settings common to the cases, so a case states only what differs from them.
  std::function<void(GridLayoutGroup&)> set;
  std::size_t child;
  Vector2 anchoredPosition;
};

// Cells 100 x 50, spacing (10, 20), padding left 5 and top 7, five children. Worked by hand:
// a flexible grid fits floor((400 - 5 + 10) / 110) = 3 columns, so two rows are used; the used
// block is 320 x 120 (325 x 127 with the padding). A child's anchored position is its cell's
// offset from the upper-left corner plus half a cell (its pivot), y downwards.
TEST_F(GridLayoutTest, PlacesChildrenInCellsAsWorkedByHand) {
  // First case: child 4 in three columns is column 1, row 1, so x = 5 + 110 + 50 = 165 and y = -(7
  // + 70 + 25) = -102.
  const GridCase cases[] = {
      {"flexible from the upper left", [](GridLayoutGroup&) {}, 4, {5 + 110 + 50, -(7 + 70 + 25)}},
      {"lower right corner, centred",
       [](GridLayoutGroup& g) {
         g.startCorner = GridLayoutGroup::Corner::LowerRight;
         g.childAlignment = engine::TextAnchor::MiddleCenter;
       },
       0,
       // Start offsets 5 + 75 / 2 and 7 + 173 / 2; child 0 mirrored to column 2, row 1.
       {42.5F + 220 + 50, -(93.5F + 70 + 25)}},
      {"vertical lines of two rows",
       [](GridLayoutGroup& g) {
         // A vertical axis fills a column before moving right. With two rows, child 4 is column 4
         // / 2 = 2, row 4 % 2 = 0.
         g.startAxis = GridLayoutGroup::Axis::Vertical;
         g.constraint = GridLayoutGroup::Constraint::FixedRowCount;
         g.constraintCount = 2;
       },
       4,
       {5 + 220 + 50, -(7 + 25)}},
      {"two fixed columns, lower right aligned",
       [](GridLayoutGroup& g) {
         // Five children in two columns need three rows, and child 3 is column 1, row 1.
         g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
         g.constraintCount = 2;
         g.childAlignment = engine::TextAnchor::LowerRight;
       },
       3,
       // Three rows: block 210 x 190; surplus 400 - 215 and 300 - 197 go before it.
       {5 + 185 + 110 + 50, -(7 + 103 + 70 + 25)}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridLayoutGroup& grid = MakeGrid(5);
    grid.cellSize = {100, 50};
    grid.spacing = {10, 20};
    grid.padding.left = 5;
    grid.padding.top = 7;
    c.set(grid);
    Rebuild(grid);
    const RectTransform& placed = Child(grid, c.child);
    EXPECT_FLOAT_EQ(placed.anchoredPosition.x, c.anchoredPosition.x);
    EXPECT_FLOAT_EQ(placed.anchoredPosition.y, c.anchoredPosition.y);
    // The group takes over the anchors and size of its children. The expected positions hold only
    // with both anchors at the upper-left corner and the size equal to the cell.
    for (std::size_t i = 0; i < 5; ++i) {
      const RectTransform& child = Child(grid, i);
      EXPECT_EQ(child.anchorMin, (Vector2{0, 1}));
      EXPECT_EQ(child.anchorMax, (Vector2{0, 1}));
      EXPECT_EQ(child.sizeDelta, (Vector2{100, 50}));
    }
    engine.DestroyImmediate(&grid.gameObject());
  }
}

TEST_F(GridLayoutTest, ChangesAreLaidOutBeforeTheNextDrawing) {
  GridLayoutGroup& grid = MakeGrid(2);
  grid.cellSize = {100, 100};
  Frames(1);
  EXPECT_FLOAT_EQ(Child(grid, 1).anchoredPosition.x, 150.0F);
  // Assigning the field is enough: the next frame lays the grid out again without a call to
  // Rebuild. Child 1 moves from 100 + 50 = 150 to 50 + 25 = 75.
  grid.cellSize = {50, 50};
  Frames(1);
  EXPECT_FLOAT_EQ(Child(grid, 1).anchoredPosition.x, 75.0F);
  // A hidden child leaves its cell; a new one takes the next.
  Child(grid, 0).gameObject().SetActive(false);
  // The hidden child stays in the hierarchy, so index 1 below still names the same child, although
  // it now sits in the first cell.
  RectTransform& added = AddChild(grid.transform());
  Frames(1);
  EXPECT_FLOAT_EQ(Child(grid, 1).anchoredPosition.x, 25.0F);
  EXPECT_FLOAT_EQ(added.anchoredPosition.x, 75.0F);
}

TEST_F(GridLayoutTest, AGridInsideAGridLaysOutInItsNewCell) {
  GridLayoutGroup& outer = MakeGrid(0, "Outer");
  outer.cellSize = {200, 100};
  RectTransform& innerRect = AddChild(outer.transform());
  auto& inner = innerRect.gameObject().AddComponent<GridLayoutGroup>();
  inner.cellSize = {50, 50};
  for (int i = 0; i < 5; ++i) AddChild(inner.transform());
  // One rebuild of the outer grid must size the inner one before the inner grid places its own
  // children. Measured against its first width of 10, the inner grid could not hold four columns.
  Rebuild(outer);
  // 200 wide holds four cells of 50: the fifth starts the second row.
  EXPECT_FLOAT_EQ(Child(inner, 4).anchoredPosition.x, 25.0F);
  EXPECT_FLOAT_EQ(Child(inner, 4).anchoredPosition.y, -75.0F);
}

struct BadGridCase {
  const char* name;
  std::function<void(GridLayoutGroup&)> set;
  Vector2 size;   // every child's
  float child1X;  // the second child's anchored x
  // Part of the expected warning. Each case looks for its own words, so warnings from earlier
  // cases in the same log do not disturb the count.
  const char* logged;
};

TEST_F(GridLayoutTest, BrokenSettingsHaveDefinedResults) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const BadGridCase cases[] = {
      {"negative and NaN cells",
       [nan](GridLayoutGroup& g) {
         // A negative and a NaN side both come out as 0. The cells then have no extent, and the
         // second child lands at x = 0.
         g.cellSize = {-10, nan};
       },
       {0, 0},
       0.0F,
       "grid cell size"},
      {"no constraint count",
       [](GridLayoutGroup& g) {
         g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
         // A count of 0 is raised to 1 column, so the second child goes below the first and keeps
         // x = 50.
         g.constraintCount = 0;
       },
       {100, 100},
       50.0F,
       "constraint count 0 taken as 1"},
      {"endless spacing",
       [inf](GridLayoutGroup& g) {
         // Endless spacing leaves room for a single column, hence x = 50. Were it taken as 0, four
         // cells of 100 would fit and the second child would be at 150.
         g.spacing = {inf, 0};
       },
       {100, 100},
       50.0F,
       "grid spacing"},
  };
  for (const BadGridCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridLayoutGroup& grid = MakeGrid(2);
    c.set(grid);
    // Repeated layouts of the same broken grid must still give one warning, not one for each pass.
    for (int frame = 0; frame < 3; ++frame) Rebuild(grid);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Child(grid, i).sizeDelta, c.size);
    EXPECT_FLOAT_EQ(Child(grid, 1).anchoredPosition.x, c.child1X);
    EXPECT_EQ(log.Count(engine::LogType::Warning, c.logged), 1)
        << ::testing::PrintToString(log.messages());
    engine.DestroyImmediate(&grid.gameObject());
  }
}

TEST_F(GridLayoutTest, OnlyTheFirstHundredThousandChildrenAreLaidOut) {
  GridLayoutGroup& grid = MakeGrid(0);
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 1000;
  grid.cellSize = {1, 1};
  // One child more than the limit, so that both sides of the boundary are seen.
  const std::size_t count = GridLayoutGroup::kMaxChildren + 1;
  for (std::size_t i = 0; i < count; ++i) AddChild(grid.transform());
  Rebuild(grid);
  // The last child within the limit has index 99999: column 999, row 99, so its centre is at 999.5
  // and -99.5 with cells of 1 x 1.
  const RectTransform& last = Child(grid, count - 2);
  EXPECT_FLOAT_EQ(last.anchoredPosition.x, 999.5F);
  EXPECT_FLOAT_EQ(last.anchoredPosition.y, -99.5F);
  EXPECT_EQ(Child(grid, count - 1).sizeDelta, (Vector2{10, 10}));  // left alone
  EXPECT_THAT(log.messages(), Contains(HasSubstr("only the first 100000")));
}

}  // namespace
}  // namespace engine_testing
