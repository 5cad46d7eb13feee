/*
 * Builds an SVG scatter plot as one string, with asked difficulty across and clear rate upwards. X
 * and Y turn data values into picture coordinates for the grid, the labels and the marks alike.
 * Elements are appended from back to front: background, grid, level dots, then the mean dots and
 * the line joining them. An empty batch still gives the grid and labels.
 */
#include "levelgen/clear_rate_plot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace levelgen {
namespace {

constexpr double kWidth = 640, kHeight = 400;
constexpr double kLeft = 60, kRight = 20, kTop = 20, kBottom = 50;
constexpr int kTopLevel = 9;

// Level 0 lands at x = 60 and level 9 at x = 620.
double X(double asked) { return kLeft + (kWidth - kLeft - kRight) * asked / kTopLevel; }
// SVG y grows downwards, so the rate is flipped: rate 1 lands at y = 20 and rate 0 at y = 350.
double Y(double rate) { return kTop + (kHeight - kTop - kBottom) * (1.0 - rate); }

}  // namespace

std::string ClearRatePlot(const std::vector<LevelFigure>& levels) {
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
      "viewBox=\"0 0 {0} {1}\" role=\"img\" aria-label=\"clear rate against asked "
      "difficulty\">\n<rect x=\"0\" y=\"0\" width=\"{0}\" height=\"{1}\" fill=\"#ffffff\"/>\n",
      kWidth, kHeight);
  for (int level = 0; level <= kTopLevel; ++level) {
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#e0e0e0\"/>\n"
        "<text x=\"{0:.1f}\" y=\"{3:.1f}\" font-size=\"12\" text-anchor=\"middle\">{4}</text>\n",
        X(level), Y(1), Y(0), Y(0) + 16, level);
  }
  for (int step = 0; step <= 4; ++step) {
    const double rate = step / 4.0;
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#e0e0e0\"/>\n"
        "<text x=\"{3:.1f}\" y=\"{4:.1f}\" font-size=\"12\" text-anchor=\"end\">{5:.2f}</text>\n",
        X(0), Y(rate), X(kTopLevel), X(0) - 6, Y(rate) + 4, rate);
  }
  svg += fmt::format(
      "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\">difficulty level "
      "asked (mean over the level's triples)</text>\n"
      "<text x=\"14\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\" "
      "transform=\"rotate(-90 14 {:.1f})\">clear rate</text>\n",
      X(kTopLevel / 2.0), kHeight - 10, Y(0.5), Y(0.5));

  // Rounding the step up keeps the dots within kPlotDots: 5000 levels give a step of 3 and 1667
  // dots.
  const std::size_t every =
      levels.size() <= kPlotDots ? 1 : (levels.size() + kPlotDots - 1) / kPlotDots;
  for (std::size_t n = 0; n < levels.size(); n += every) {
    svg += fmt::format(
        "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"#3070c0\" fill-opacity=\"0.35\"/>\n",
        X(levels[n].asked), Y(levels[n].clearRate));
  }
  std::array<double, kTopLevel + 1> sum{};
  std::array<std::size_t, kTopLevel + 1> count{};
  for (const auto& level : levels) {
    // Halves round away from zero, so 4.5 counts towards level 5; the clamp keeps the index inside
    // the arrays.
    const auto at =
        static_cast<std::size_t>(std::clamp(std::lround(level.asked), 0L, long{kTopLevel}));
    sum[at] += level.clearRate;
    ++count[at];
  }
  std::string points;
  for (std::size_t at = 0; at < sum.size(); ++at) {
    // A level nobody asked for gets no point, so the line runs straight between its neighbours
    // instead of dropping to 0.
    if (count[at] == 0) continue;
    const double mean = sum[at] / static_cast<double>(count[at]);
    points += fmt::format("{:.1f},{:.1f} ", X(static_cast<double>(at)), Y(mean));
    // The dot keeps a mean visible when it is the only one and the line has no length.
    svg += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"5\" fill=\"#d04020\"/>\n",
                       X(static_cast<double>(at)), Y(mean));
  }
  if (!points.empty()) {
    // Drops the space left after the last pair.
    points.pop_back();
    svg += fmt::format(
        "<polyline points=\"{}\" fill=\"none\" stroke=\"#d04020\" stroke-width=\"2\"/>\n", points);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace levelgen
