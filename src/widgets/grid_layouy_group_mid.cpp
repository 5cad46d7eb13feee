/*
 * Places each child in its planned grid cell, nudging the cells of a short last line first.
 */
#include "widgets/grid_layouy_group_mid.hpp"

#include <cstdint>

void GridLayouyGroupMid::SetLayoutVertical() {
  const CellPlan plan = PlanCells();
  const auto& children = rectChildren();
  const auto n = static_cast<std::int64_t>(children.size());
  const std::int64_t p = plan.cellsPerMainAxis;
  const std::int64_t lastLine = n / p;
  // A line without bound in length has no last line to centre.
  const float shift =
      n % p == 0 || plan.unboundedLines ? 0.0F : static_cast<float>((lastLine + 1) * p - n) / 2.0F;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    engine::Vector2 cell = CellOf(plan, static_cast<int>(i), startAxis, startCorner);
    if (index / p == lastLine) {
      (startAxis == Axis::Horizontal ? cell.x : cell.y) += shift;
    }
    PlaceInCell(*children[i], plan, cell);
  }
}
