#pragma once

#include <vector>

#include "platform/engine/layout_group.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

// Places its children in a grid of equal cells, line by line along the start axis from the start
// corner. Every child gets anchors at the group's upper-left corner and the cell size.
//
// Settings from templates and scripts are taken as they come, within bounds (each logged once):
// a cell size below 0 or not a number counts as 0, a constraint count below 1 as 1, cell sizes
// and spacings beyond kMaxExtent are cut to it.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  static constexpr float kMaxExtent = 1.0e6F;

  Vector2 cellSize{100.0F, 100.0F};
  Vector2 spacing;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  // How the cells fall, worked out for the children gathered last.
  struct CellPlan {
    Vector2 cellSize;
    Vector2 spacing;
    int cellsPerMainAxis = 1;  // cells in one line along the start axis
    int actualCellCountX = 1;
    int actualCellCountY = 1;
    Vector2 startOffset;
    // The line length has no bound (cells of no size in a flexible grid).
    bool unboundedLines = false;
  };
  CellPlan PlanCells() const;
  // The cell coordinates of child `index` (column, row), after the start-corner mirroring.
  static Vector2 CellOf(const CellPlan& plan, int index, Axis startAxis, Corner startCorner);
  void PlaceInCell(RectTransform& child, const CellPlan& plan, Vector2 cell) const;
  void AppendLayoutInputs(std::vector<float>& inputs) const override;

 private:
  Vector2 SaneCellSize() const;
  Vector2 SaneSpacing() const;
};

}  // namespace engine
