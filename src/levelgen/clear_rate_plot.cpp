/*
 * Draws the clear rates of a batch as one self-contained SVG string, with a column per asked
 * level. The dots and interval bars show a thinned selection of levels, spread out within their
 * column, while the mean line is taken over all levels. Both parts go through the same Column, X
 * and Y helpers, so they stay aligned with the grid and its labels.
 */
#include "levelgen/clear_rate_plot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace levelgen {
namespace {

constexpr double kWidth = 760, kHeight = 420;
constexpr double kLeft = 60, kRight = 40, kTop = 20, kBottom = 50;
constexpr int kTopLevel = 9;
// (760 - 60 - 40) / 10 = 66 units for each of the levels 0 to 9.
constexpr double kColumn = (kWidth - kLeft - kRight) / (kTopLevel + 1);

// Asked level `asked` sits in the middle of its column.
double X(double asked) { return kLeft + kColumn * (asked + 0.5); }
// SVG's y axis points down, so the rate is flipped: 1 lands at 20 and 0 at 370.
double Y(double rate) { return kTop + (kHeight - kTop - kBottom) * (1.0 - rate); }
// Rounds to the nearest level, halves upwards, so 2.5 goes to column 3. The clamp keeps the result
// a valid index into the column arrays.
std::size_t Column(double asked) {
  return static_cast<std::size_t>(std::clamp(std::lround(asked), 0L, long{kTopLevel}));
}

}  // namespace

std::vector<std::size_t> PlottedLevels(std::size_t count) {
  // Rounds the step up so that no more than kPlotDots levels are shown; one level over the limit
  // already makes the step 2.
  const std::size_t every = count <= kPlotDots ? 1 : (count + kPlotDots - 1) / kPlotDots;
  std::vector<std::size_t> shown;
  for (std::size_t n = 0; n < count; n += every) shown.push_back(n);
  return shown;
}

std::string ClearRatePlot(const std::vector<LevelFigure>& levels,
                          const std::function<std::string(std::size_t)>& link) {
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" width=\"{0}\" height=\"{1}\" "
      "viewBox=\"0 0 {0} {1}\" role=\"img\" aria-label=\"clear rate against asked "
      "difficulty\">\n<rect x=\"0\" y=\"0\" width=\"{0}\" height=\"{1}\" fill=\"#ffffff\"/>\n",
      kWidth, kHeight);
  // The line marks the left edge of the column, while the label stands under its middle.
  for (int level = 0; level <= kTopLevel; ++level) {
    const double edge = kLeft + kColumn * level;
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#e8e8e8\"/>\n"
        "<text x=\"{3:.1f}\" y=\"{4:.1f}\" font-size=\"12\" text-anchor=\"middle\">{5}</text>\n",
        edge, Y(1), Y(0), X(level), Y(0) + 16, level);
  }
  for (int step = 0; step <= 4; ++step) {
    const double rate = step / 4.0;
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#e0e0e0\"/>\n"
        "<text x=\"{3:.1f}\" y=\"{4:.1f}\" font-size=\"12\" text-anchor=\"end\">{5:.2f}</text>\n",
        kLeft, Y(rate), kWidth - kRight, kLeft - 6, Y(rate) + 4, rate);
  }
  svg += fmt::format(
      "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\">difficulty level "
      "asked (mean over the level's triples)</text>\n"
      "<text x=\"14\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\" "
      "transform=\"rotate(-90 14 {:.1f})\">clear rate (95% interval)</text>\n",
      kWidth / 2, kHeight - 10, Y(0.5), Y(0.5));

  // Each column's levels side by side, by clear rate.
  std::array<std::vector<std::size_t>, kTopLevel + 1> columns;
  for (const std::size_t n : PlottedLevels(levels.size()))
    columns[Column(levels[n].asked)].push_back(n);
  for (auto& column : columns) {
    // Best clear rate goes leftmost, and levels with equal rates keep their batch order.
    std::stable_sort(column.begin(), column.end(), [&](std::size_t a, std::size_t b) {
      return levels[a].clearRate > levels[b].clearRate;
    });
    for (std::size_t k = 0; k < column.size(); ++k) {
      const LevelFigure& level = levels[column[k]];
      // Keeps the dots 8% clear of the column's edges: three levels sit at 0.08, 0.5 and 0.92. A
      // lone level goes in the middle, which also avoids dividing by zero.
      const double spread = column.size() == 1 ? 0.5
                                               : 0.08 + 0.84 * static_cast<double>(k) /
                                                            static_cast<double>(column.size() - 1);
      // Starts from the column's left edge, not from X, which already adds half a column. The
      // first of three levels in column 4 lands at 60 + 66 * 4.08 = 329.3.
      const double x = kLeft + kColumn * (static_cast<double>(Column(level.asked)) + spread);
      // The title comes first inside the enclosing group or link, so browsers show it as a tooltip
      // for both bar and dot.
      std::string mark = fmt::format(
          "<title>seed {}: clear rate {:.3f} [{:.3f}, {:.3f}], {} plays</title>"
          "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#3070c0\" "
          "stroke-opacity=\"0.6\" stroke-width=\"2\"/>"
          "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"#3070c0\"/>",
          level.seed, level.clearRate, level.interval.low, level.interval.high, level.plays, x,
          Y(level.interval.low), x, Y(level.interval.high), x, Y(level.clearRate));
      // A level without a link, or a plot called without a link function, still gets its mark in a
      // plain group.
      const std::string href = link ? link(column[k]) : std::string();
      if (href.empty()) {
        svg += "<g class=\"level\">" + mark + "</g>\n";
      } else {
        svg += fmt::format("<a class=\"level\" href=\"{}\">{}</a>\n", href, mark);
      }
    }
  }
  std::array<double, kTopLevel + 1> sum{};
  std::array<std::size_t, kTopLevel + 1> count{};
  // Runs over every level and not just the plotted ones, so thinning the dots does not shift the
  // line.
  for (const auto& level : levels) {
    sum[Column(level.asked)] += level.clearRate;
    ++count[Column(level.asked)];
  }
  std::string points;
  for (std::size_t at = 0; at < sum.size(); ++at) {
    // An empty column has no mean, so the line runs straight from its neighbour on one side to the
    // other.
    if (count[at] == 0) continue;
    const double mean = sum[at] / static_cast<double>(count[at]);
    points += fmt::format("{:.1f},{:.1f} ", X(static_cast<double>(at)), Y(mean));
  }
  if (!points.empty()) {
    // Drops the space left after the last point.
    points.pop_back();
    svg += fmt::format(
        "<polyline points=\"{}\" fill=\"none\" stroke=\"#d04020\" stroke-width=\"2\" "
        "stroke-opacity=\"0.8\"/>\n",
        points);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace levelgen
