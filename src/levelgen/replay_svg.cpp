/*
 * Turns one play into a self-contained animated SVG string. Layout positions become pixel corners
 * and a bounding box that fixes the canvas size. The moves are then walked once: each adds timed
 * animation snippets to the tiles it names and is applied to a PlayReplay, whose tray is drawn as
 * one timed group. Only afterwards is the text assembled, because a tile's snippets must sit
 * inside its own group. Tiles are identified by their index in the layout throughout.
 */
#include "levelgen/replay_svg.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "levelgen/level_picture.hpp"
#include "levelgen/play_replay.hpp"
#include "levelgen/tile_geometry.hpp"
#include "levelgen/tile_utils.hpp"

namespace levelgen {
namespace {

constexpr int kMargin = 8;
constexpr int kTrayGap = 24;
// Sets the least canvas width, so a narrow board still leaves room for seven tray slots.
constexpr int kTraySlots = 7;

std::string Colour(std::int32_t kind) {
  const auto c = LevelPicture::KindColour(kind);
  return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
}

}  // namespace

std::string ReplaySvg(const engine::Vector3IntList& layout, const std::vector<std::int32_t>& kinds,
                      const std::vector<PlayMove>& moves, std::string_view label,
                      double secondsPerStep) {
  if (layout.size() != kinds.size())
    throw std::invalid_argument("ReplaySvg: one kind per position is needed");
  constexpr int tile = TileGeometry::kTilePixels;
  std::vector<engine::Vector2Int> corners(layout.size());
  std::int32_t lowest = 0;
  for (std::size_t i = 0; i < layout.size(); ++i)
    lowest = i == 0 ? layout[i].y : std::min(lowest, layout[i].y);
  // The first tile seeds the bounds, since starting from zero would stretch the box for layouts
  // lying wholly on one side of it. An empty layout keeps the zeros and gives a board one tile in
  // size.
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    corners[i] = TileGeometry::Corner(TileUtils::IdToV2(layout[i].x),
                                      TileGeometry::Lift(layout[i].y, lowest));
    minX = i == 0 ? corners[i].x : std::min(minX, corners[i].x);
    maxX = i == 0 ? corners[i].x : std::max(maxX, corners[i].x);
    minY = i == 0 ? corners[i].y : std::min(minY, corners[i].y);
    maxY = i == 0 ? corners[i].y : std::max(maxY, corners[i].y);
  }
  const int boardWidth = maxX - minX + tile;
  const int boardHeight = maxY - minY + tile;
  const int width = std::max(boardWidth, kTraySlots * (tile + 4)) + 2 * kMargin;
  const int trayTop = kMargin + boardHeight + kTrayGap;
  const int height = trayTop + tile + 2 * kMargin;
  // SVG's y grows downwards, the picture's upwards.
  const auto left = [&](std::size_t i) { return kMargin + corners[i].x - minX; };
  // The tile with the largest y lands at kMargin, and the one with the smallest at kMargin + maxY
  // - minY.
  const auto top = [&](std::size_t i) { return kMargin + (maxY - corners[i].y); };

  // When each tile leaves and comes back, and the colours a shuffle gives.
  std::vector<std::string> animations(layout.size());
  std::string trays;
  PlayReplay replay(kinds);
  for (std::size_t step = 0; step < moves.size(); ++step) {
    // Step 0 fires after one full interval, so the untouched board shows first: at 0.35 seconds
    // per step, moves fall at 0.35, 0.70, 1.05.
    const double at = secondsPerStep * static_cast<double>(step + 1);
    const PlayMove& move = moves[step];
    // Must precede the switch, which uses these values as indexes into animations.
    for (const std::int32_t t : move.tiles) {
      if (t < 0 || static_cast<std::size_t>(t) >= layout.size())
        throw std::invalid_argument("ReplaySvg: a move names a tile the level does not have");
    }
    switch (move.type) {
      case PlayMove::Type::Pick:
      case PlayMove::Type::Magnet:
        for (const std::int32_t t : move.tiles) {
          animations[static_cast<std::size_t>(t)] += fmt::format(
              "<set attributeName=\"visibility\" to=\"hidden\" begin=\"{:.2f}s\" fill=\"freeze\"/>",
              at);
        }
        break;
      case PlayMove::Type::Recall:
        // The earlier hide is frozen, so showing the tile takes a second set; in SMIL the one that
        // begins later wins.
        for (const std::int32_t t : move.tiles) {
          animations[static_cast<std::size_t>(t)] += fmt::format(
              "<set attributeName=\"visibility\" to=\"visible\" begin=\"{:.2f}s\" "
              "fill=\"freeze\"/>",
              at);
        }
        break;
      case PlayMove::Type::Shuffle:
        for (std::size_t n = 0; n < move.tiles.size() && n < move.kinds.size(); ++n) {
          animations[static_cast<std::size_t>(move.tiles[n])] += fmt::format(
              "<animate attributeName=\"opacity\" values=\"1;0.3;1\" begin=\"{:.2f}s\" "
              "dur=\"{:.2f}s\"/>",
              at, secondsPerStep);
        }
        break;
    }
    // Applied before the tray is read, so the group starting at this time shows the move's result.
    replay.Apply(move);
    // The tray after this step, shown until the next one.
    std::string slots;
    const auto& tray = replay.Tray();
    for (std::size_t n = 0; n < tray.size(); ++n) {
      const int x = kMargin + static_cast<int>(n) * (tile + 4);
      slots += fmt::format(
          "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" stroke=\"#141418\" "
          "stroke-width=\"2\"/><text x=\"{}\" y=\"{}\" font-size=\"11\" "
          "text-anchor=\"middle\">{}</text>",
          x, trayTop, tile, tile, Colour(tray[n].kind), x + tile / 2, trayTop + tile / 2 + 4,
          tray[n].kind);
    }
    // A group without a freeze falls back to hidden when its duration ends, just as the next one
    // begins. The last has no successor, so it freezes and the final tray stays.
    const bool last = step + 1 == moves.size();
    trays += fmt::format(
        "<g visibility=\"hidden\"><set attributeName=\"visibility\" to=\"visible\" "
        "begin=\"{:.2f}s\" {}/>{}</g>\n",
        at, last ? "fill=\"freeze\"" : fmt::format("dur=\"{:.2f}s\"", secondsPerStep), slots);
  }

  // SVG paints later elements on top, so lower layers go first. The stable sort keeps layout order
  // within a layer, and sorting indexes leaves corners, kinds and animations aligned.
  std::vector<std::size_t> order(layout.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return layout[a].y < layout[b].y; });
  // The viewBox keeps the computed units while the outer size is doubled, so everything displays
  // at twice its scale.
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"replay\" width=\"{3}\" height=\"{4}\" "
      "viewBox=\"0 0 {0} {1}\" role=\"img\" aria-label=\"{2}\">\n"
      "<rect x=\"0\" y=\"0\" width=\"{0}\" height=\"{1}\" fill=\"#282c34\"/>\n",
      width, height, label, width * 2, height * 2);
  for (const std::size_t i : order) {
    svg += fmt::format(
        "<g>{}<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" stroke=\"#141418\" "
        "stroke-width=\"2\"/><text x=\"{}\" y=\"{}\" font-size=\"11\" "
        "text-anchor=\"middle\">{}</text></g>\n",
        animations[i], left(i), top(i), tile, tile, Colour(kinds[i]), left(i) + tile / 2,
        top(i) + tile / 2 + 4, kinds[i]);
  }
  svg += fmt::format("<text x=\"{}\" y=\"{}\" font-size=\"12\" fill=\"#e0e0e0\">tray</text>\n",
                     kMargin, trayTop - 6);
  svg += trays;
  svg += "</svg>\n";
  return svg;
}

}  // namespace levelgen
