#pragma once

#include <string>
#include <vector>

#include "levelgen/batch_tally.hpp"

namespace levelgen {

// An SVG picture (one <svg> element, no outside references) of the levels of a batch: each
// level's clear rate against the difficulty level it asked for on average, as dots, and the
// mean clear rate of the levels at each asked level (rounded) as a line. Batches of many levels
// draw every n-th level's dot so the picture stays small; the line uses every level.
std::string ClearRatePlot(const std::vector<LevelFigure>& levels);

// The most dots ClearRatePlot draws.
inline constexpr std::size_t kPlotDots = 2000;

}  // namespace levelgen
