#pragma once

#include "platform/engine/grid_layout_group.hpp"

// A grid layout whose last line, when only partly filled, is centred along the start axis: with
// n children and p cells per line, the children of line n / p move by ((n / p + 1) * p - n) / 2
// cells. The move is added after the start-corner mirroring, so it points right (or down) from
// whichever corner the grid starts.
class GridLayouyGroupMid : public engine::GridLayoutGroup {
 public:
  void SetLayoutVertical() override;
};
