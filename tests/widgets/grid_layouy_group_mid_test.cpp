/*
 * Checks the cell positions a grid component gives its children when the last line is only partly
 * filled. Each case goes through a JSON template: MakeGrid instantiates it, runs one frame so that
 * layout happens, and CellsAlong turns the resulting anchored positions back into cell numbers.
 * GridLayouyGroupMid is expected to centre a short last line, while the plain GridLayoutGroup
 * leaves it at the start.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/grid_layout_group.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/transform.hpp"
#include "support/log_capture.hpp"
#include "widgets/grid_layouy_group_mid.hpp"
#include "widgets/widgets_components.hpp"

namespace {

using Grid = engine::GridLayoutGroup;
using ::testing::ElementsAreArray;

class GridMidTest : public ::testing::Test {
 protected:
  GridMidTest() {
    engine::RegisterInterfaceComponents(engine.components());
    RegisterWidgetComponents(engine.components());
  }

  // A template of a 300 x 300 grid of `type` with `children` children of 100 x 100 cells, three
  // per line along `axis`, below a root that fills the screen.
  engine::GameObject& MakeGrid(const char* type, int children, const char* axis = "Horizontal") {
    nlohmann::json cells = nlohmann::json::array();
    for (int i = 0; i < children; ++i) {
      cells.push_back({{"name", "Cell"}, {"components", {{{"type", "RectTransform"}}}}});
    }
    // The constraint follows the axis, fixed columns for horizontal and fixed rows for vertical,
    // so that a line holds three cells either way.
    const nlohmann::json document = {
        {"name", "Screen"},
        {"children",
         {{{"name", "Grid"},
           {"components",
            {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {300, 300}}}}},
             {{"type", type},
              {"fields",
               {{"cellSize", {100, 100}},
                {"startAxis", axis},
                {"constraint",
                 axis == std::string("Horizontal") ? "FixedColumnCount" : "FixedRowCount"},
                {"constraintCount", 3}}}}}},
           {"children", cells}}}}};
    engine.Instantiate(document);
    engine.Step(0.25);  // laid out before the frame's drawing
    return *engine.Find("Grid");
  }

  // Each child's cell along the start axis, from its anchored position.
  static std::vector<float> CellsAlong(const engine::GameObject& grid, bool horizontal) {
    // Anchored positions are cell centres measured from the top left corner with y pointing up: x
    // = 150 gives (150 - 50) / 100 = 1, and y = -150 also gives 1.
    std::vector<float> cells;
    for (const engine::Transform* child : grid.transform().children()) {
      const auto& placed = *child->gameObject().GetComponent<engine::RectTransform>();
      cells.push_back(horizontal ? (placed.anchoredPosition.x - 50) / 100
                                 : -(placed.anchoredPosition.y + 50) / 100);
    }
    return cells;
  }

  testing_support::LogCapture log;
  engine::Engine engine;
};

struct MidCase {
  int children;
  const char* axis;
  std::vector<float> cells;
};

TEST_F(GridMidTest, CentresOnlyThePartlyFilledLastLine) {
  // A last line with n of 3 cells shifts by (3 - n) / 2 cells: 7 children leave one, shifted by 1,
  // and 2 children make a single short line, shifted by 0.5.
  const MidCase cases[] = {
      {7, "Horizontal", {0, 1, 2, 0, 1, 2, 1}},
      {6, "Horizontal", {0, 1, 2, 0, 1, 2}},
      {2, "Horizontal", {0.5F, 1.5F}},
      {5, "Vertical", {0, 1, 2, 0.5F, 1.5F}},
  };
  for (const MidCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.children) + " along " + c.axis);
    engine::GameObject& grid = MakeGrid("GridLayouyGroupMid", c.children, c.axis);
    EXPECT_THAT(CellsAlong(grid, c.axis == std::string("Horizontal")), ElementsAreArray(c.cells));
    // Removes the whole screen through the grid's parent. MakeGrid looks its grid up by name, so a
    // leftover one could be found in the next case.
    engine.DestroyImmediate(&grid.transform().parent()->gameObject());
  }
}

TEST_F(GridMidTest, ThePlainGridFromATemplateLeavesTheLastLineWhereItStarts) {
  engine::GameObject& grid = MakeGrid("GridLayoutGroup", 7);
  ASSERT_NE(grid.GetComponent<Grid>(), nullptr);
  // The type name in the template must give the plain component, not the centring one.
  EXPECT_EQ(grid.GetComponent<GridLayouyGroupMid>(), nullptr);
  EXPECT_THAT(CellsAlong(grid, true), ElementsAreArray({0, 1, 2, 0, 1, 2, 0}));
}

}  // namespace
