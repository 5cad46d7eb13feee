#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "levelgen/batch_tally.hpp"

namespace levelgen {

// An SVG picture (one <svg> element, no outside references) of the levels of a batch: each
// level's clear rate against the difficulty level it asked for on average, as its 95% interval
// (a bar) with the estimate (a dot). The levels of one asked level are spread across its column
// in order of clear rate, so every interval can be read. A level `link` names (non-empty) opens
// that page. The mean clear rate of the levels at each asked level (rounded) is a line over
// them, from every level; batches of many levels draw every n-th level.
std::string ClearRatePlot(const std::vector<LevelFigure>& levels,
                          const std::function<std::string(std::size_t)>& link = {});

// The most levels ClearRatePlot draws.
inline constexpr std::size_t kPlotDots = 300;

// The levels the plot draws: every n-th, so that at most kPlotDots are.
std::vector<std::size_t> PlottedLevels(std::size_t count);

}  // namespace levelgen
