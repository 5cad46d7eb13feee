/*
 * Arranges child rectangles in a grid of equal cells. The horizontal pass only gives children
 * their anchors and size; the vertical pass computes one CellPlan, asks CellOf for each child's
 * column and row and places it on both axes. Cell size and spacing are bounded before use, and a
 * bad value is logged subject to FirstReport. The plan keeps its divisor at 1 or more, which
 * CellOf relies on.
 */
#include "platform/engine/grid_layout_group.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"

namespace engine {
namespace {

// One distinct code for each kind of bad value, passed to FirstReport, whose answer decides
// whether the warning is logged.
constexpr int kBadCellSize = 0x4c01;
constexpr int kBadSpacing = 0x4c02;
constexpr int kBadConstraintCount = 0x4c03;

// Clamping holds for infinities too; only a value that is not a number needs a choice.
float Bounded(float value, float low) {
  // std::clamp would hand a NaN straight back, as its comparisons are all false.
  if (std::isnan(value)) return 0.0F;
  return std::clamp(value, low, GridLayoutGroup::kMaxExtent);
}

std::string Pair(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// Rounds up for positive numbers: 7 by 3 gives 3. The usual a + b - 1 would overflow here, since b
// can be INT_MAX.
int CeilDiv(int a, int b) { return a / b + (a % b > 0 ? 1 : 0); }

}  // namespace

Vector2 GridLayoutGroup::SaneCellSize() const {
  const Vector2 sane{Bounded(cellSize.x, 0.0F), Bounded(cellSize.y, 0.0F)};
  // A NaN differs from its replacement and so is reported as well. A zero size is kept as it is
  // but still warned about.
  if ((sane.x != cellSize.x || sane.y != cellSize.y || sane.x == 0 || sane.y == 0) &&
      FirstReport(kBadCellSize)) {
    Log::Warning(gameObject().name() + ": grid cell size " + Pair(cellSize) + " taken as " +
                 Pair(sane));
  }
  return sane;
}

Vector2 GridLayoutGroup::SaneSpacing() const {
  // Negative spacing is allowed, so cells may overlap; only its extent is bounded.
  const Vector2 sane{Bounded(spacing.x, -kMaxExtent), Bounded(spacing.y, -kMaxExtent)};
  if ((sane.x != spacing.x || sane.y != spacing.y) && FirstReport(kBadSpacing)) {
    Log::Warning(gameObject().name() + ": grid spacing " + Pair(spacing) + " taken as " +
                 Pair(sane));
  }
  return sane;
}

GridLayoutGroup::CellPlan GridLayoutGroup::PlanCells() const {
  CellPlan plan;
  plan.cellSize = SaneCellSize();
  plan.spacing = SaneSpacing();
  const int count = static_cast<int>(rectChildren().size());
  int fixedCount = constraintCount;
  if (constraint != Constraint::Flexible && fixedCount < 1) {
    if (FirstReport(kBadConstraintCount)) {
      Log::Warning(gameObject().name() + ": grid constraint count " +
                   std::to_string(constraintCount) + " taken as 1");
    }
    // Without this a count of 0 would become a divisor in CeilDiv and CellOf.
    fixedCount = 1;
  }
  const Vector2 size = RectSize();
  int cellCountX = 1;
  int cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = fixedCount;
    // 7 children in 3 columns need 3 rows.
    if (count > cellCountX) cellCountY = CeilDiv(count, cellCountX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = fixedCount;
    if (count > cellCountY) cellCountX = CeilDiv(count, cellCountY);
  } else {
    const auto fit = [](float available, float cell, float gap, bool& unbounded) {
      // Cells that do not advance would fit without end, and dividing by this step would give
      // nonsense.
      if (cell + gap <= 0) {
        unbounded = true;
        return INT_MAX;
      }
      // n cells have n - 1 gaps, so one gap is added to the space: 320 with cells of 100 and gaps
      // of 10 is 330 / 110, so 3. The 0.001 keeps rounding errors from losing a cell that just
      // fits.
      const double cells = std::floor((double{available} + gap + 0.001) / (double{cell} + gap));
      // Clamped while still a double, because converting a value beyond int is undefined.
      return static_cast<int>(std::clamp(cells, 1.0, double{INT_MAX}));
    };
    bool unboundedX = false;
    bool unboundedY = false;
    cellCountX = fit(size.x - static_cast<float>(padding.horizontal()), plan.cellSize.x,
                     plan.spacing.x, unboundedX);
    cellCountY = fit(size.y - static_cast<float>(padding.vertical()), plan.cellSize.y,
                     plan.spacing.y, unboundedY);
    // Only the direction in which a line fills matters here.
    plan.unboundedLines = startAxis == Axis::Horizontal ? unboundedX : unboundedY;
  }
  // An empty group is planned as if it had one child, which keeps the upper bounds below at 1 or
  // more.
  const int children = std::max(count, 1);
  if (startAxis == Axis::Horizontal) {
    plan.cellsPerMainAxis = cellCountX;
    plan.actualCellCountX = std::clamp(cellCountX, 1, children);
    // Counts the cells really used: 5 children with room for 3 by 4 take 3 columns and 2 rows.
    // Alignment and the mirroring in CellOf depend on these, not on the room available.
    plan.actualCellCountY = std::clamp(cellCountY, 1, CeilDiv(children, plan.cellsPerMainAxis));
  } else {
    plan.cellsPerMainAxis = cellCountY;
    plan.actualCellCountY = std::clamp(cellCountY, 1, children);
    plan.actualCellCountX = std::clamp(cellCountX, 1, CeilDiv(children, plan.cellsPerMainAxis));
  }
  const auto span = [](int cells, float cell, float gap) {
    return static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
  };
  plan.startOffset = {
      GetStartOffset(0, span(plan.actualCellCountX, plan.cellSize.x, plan.spacing.x)),
      GetStartOffset(1, span(plan.actualCellCountY, plan.cellSize.y, plan.spacing.y))};
  return plan;
}

// Divides the index into line and place, then mirrors for right and lower corners. With 3 columns
// filled horizontally, index 3 is column 0 of row 1; starting at UpperRight makes it column 2.
Vector2 GridLayoutGroup::CellOf(const CellPlan& plan, int index, Axis axis, Corner corner) {
  int column = 0;
  int row = 0;
  if (axis == Axis::Horizontal) {
    column = index % plan.cellsPerMainAxis;
    row = index / plan.cellsPerMainAxis;
  } else {
    column = index / plan.cellsPerMainAxis;
    row = index % plan.cellsPerMainAxis;
  }
  const auto cornerIndex = static_cast<int>(corner);
  if (cornerIndex % 2 == 1) column = plan.actualCellCountX - 1 - column;
  if (cornerIndex / 2 == 1) row = plan.actualCellCountY - 1 - row;
  return {static_cast<float>(column), static_cast<float>(row)};
}

// Each step is a cell plus its spacing: offset 5, cells of 100 and gaps of 10 put column 2 at 225.
void GridLayoutGroup::PlaceInCell(RectTransform& child, const CellPlan& plan, Vector2 cell) const {
  SetChildAlongAxis(child, 0, plan.startOffset.x + (plan.cellSize.x + plan.spacing.x) * cell.x,
                    plan.cellSize.x);
  SetChildAlongAxis(child, 1, plan.startOffset.y + (plan.cellSize.y + plan.spacing.y) * cell.y,
                    plan.cellSize.y);
}

// Positions wait for the vertical pass, because PlanCells reads both the width and the height of
// the group.
void GridLayoutGroup::SetLayoutHorizontal() {
  const Vector2 size = SaneCellSize();
  for (RectTransform* child : rectChildren()) {
    child->anchorMin = {0.0F, 1.0F};
    child->anchorMax = {0.0F, 1.0F};
    child->sizeDelta = size;
  }
}

void GridLayoutGroup::SetLayoutVertical() {
  const CellPlan plan = PlanCells();
  const auto& children = rectChildren();
  for (std::size_t i = 0; i < children.size(); ++i) {
    PlaceInCell(*children[i], plan, CellOf(plan, static_cast<int>(i), startAxis, startCorner));
  }
}

// Adds the values as set, not as bounded, after those of the base class. Enums and the count are
// stored as floats, so counts beyond 16777216 may be rounded.
void GridLayoutGroup::AppendLayoutInputs(std::vector<float>& inputs) const {
  LayoutGroup::AppendLayoutInputs(inputs);
  inputs.insert(inputs.end(),
                {cellSize.x, cellSize.y, spacing.x, spacing.y, static_cast<float>(startCorner),
                 static_cast<float>(startAxis), static_cast<float>(constraint),
                 static_cast<float>(constraintCount)});
}

}  // namespace engine
