/*
 * Builds the HTML page of one level as a single string and writes it next to the level's picture.
 * WriteLevelPage writes the PNG first, then turns the figures, losses and kind depths into HTML
 * fragments and sets them into one page template. Plain text must pass through EscapeHtml exactly
 * once on its way in: Row does it for its two cells, while finished fragments and drawings go in
 * as they are.
 */
#include "levelgen/level_page.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <fstream>
#include <stdexcept>

#include "levelgen/level_picture.hpp"
#include "levelgen/replay_svg.hpp"

namespace levelgen {
namespace {

// Tray fill per pick of the losing plays as a line, with the tray's seven places as its top.
std::string FillChart(const LevelExplanation& explanation) {
  const auto& fill = explanation.meanFill;
  if (fill.empty()) return "<p>No play was lost.</p>\n";
  constexpr double kWidth = 640, kHeight = 180, kLeft = 40, kBottom = 30, kTop = 10;
  // Spreads the picks over 590 units of width: 60 picks give a step of 590 / 59 = 10. Counting at
  // least two picks keeps the divisor from being 0 when there is a single one.
  const double step =
      (kWidth - kLeft - 10) / static_cast<double>(std::max<std::size_t>(fill.size(), 2) - 1);
  // SVG y grows downwards, so a full tray lies near the top: fill 7 gives 10, 3.5 gives 80 and 0
  // gives 150.
  const auto y = [&](double value) {
    return kTop + (kHeight - kTop - kBottom) * (1 - value / 7.0);
  };
  std::string points;
  for (std::size_t k = 0; k < fill.size(); ++k)
    points += fmt::format("{:.1f},{:.1f} ", kLeft + step * static_cast<double>(k), y(fill[k]));
  points.pop_back();
  return fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"fill\" width=\"{0}\" height=\"{1}\" "
      "viewBox=\"0 0 {0} {1}\" role=\"img\" aria-label=\"tray fill per pick\">\n"
      "<rect x=\"0\" y=\"0\" width=\"{0}\" height=\"{1}\" fill=\"#ffffff\"/>\n"
      "<line x1=\"{2}\" y1=\"{3:.1f}\" x2=\"{4}\" y2=\"{3:.1f}\" stroke=\"#d04020\"/>\n"
      "<text x=\"{5}\" y=\"{6:.1f}\" font-size=\"11\" text-anchor=\"end\">7</text>\n"
      "<text x=\"{5}\" y=\"{7:.1f}\" font-size=\"11\" text-anchor=\"end\">0</text>\n"
      "<text x=\"{8:.1f}\" y=\"{9}\" font-size=\"12\" text-anchor=\"middle\">pick</text>\n"
      "<polyline points=\"{10}\" fill=\"none\" stroke=\"#3070c0\" stroke-width=\"2\"/>\n</svg>\n",
      kWidth, kHeight, kLeft, y(7), kWidth - 10, kLeft - 4, y(7) + 4, y(0), kWidth / 2, kHeight - 8,
      points);
}

std::string Row(std::string_view name, const std::string& value) {
  return fmt::format("<tr><th>{}</th><td>{}</td></tr>\n", EscapeHtml(name), EscapeHtml(value));
}

}  // namespace

// The extern declaration in the header gives this constant external linkage. The page template
// takes the text as an argument, so its braces need no doubling for fmt.
const char* const kReportStyle =
    "body{font-family:sans-serif;margin:2em;color:#202020}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #c0c0c0;padding:2px 8px;text-align:left}"
    "figure{display:inline-block;margin:1em;vertical-align:top}img{border:1px solid #c0c0c0}"
    ".warning{color:#a04000}";

// Goes through the text once, so the ampersands it writes are not escaped again; calling it on its
// own output would escape them twice. Single quotes pass unchanged, so attribute values need
// double quotes around them.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so the test below also catches a write that fails only at the end,
  // as on a full disk.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The folder must exist already, as opening an output file does not create it. When the picture
// cannot be written, the exception comes before the page is touched.
void WriteLevelPage(const std::filesystem::path& folder, std::size_t index,
                    const engine::Vector3IntList& layout, const LevelPage& page,
                    const std::string& reportTitle) {
  const std::string picture = fmt::format("level-{}.png", index);
  LevelPicture::WritePng(folder / picture, layout, page.kinds, 2);
  const LevelFigure& figure = page.figure;
  const LevelExplanation& why = page.explanation;
  std::string rows;
  rows += Row("seed", fmt::format("{}", figure.seed));
  rows += Row("difficulty asked (mean)", fmt::format("{:.2f}", figure.asked));
  rows += Row("clear rate", fmt::format("{:.3f}", figure.clearRate));
  rows += Row("95% interval",
              fmt::format("{:.3f} \u2013 {:.3f}", figure.interval.low, figure.interval.high));
  rows += Row("plays", fmt::format("{}", figure.plays));
  rows += Row("mean tiles left", fmt::format("{:.2f}", figure.meanTilesLeft));
  // This rate comes from the explanation's plays and the next row from as many plays seeing every
  // tile, so the two rows can be compared directly.
  rows += Row(fmt::format("clear rate seeing {}", ToString(why.sight)),
              fmt::format("{:.3f}", why.plays.clearRate()));
  rows += Row("clear rate seeing every tile", fmt::format("{:.3f}", why.clearRateSeeingAll));
  rows += Row("made again by", page.remake);

  std::string losses;
  for (const auto& loss : why.losses) {
    std::vector<std::string> filled;
    for (const auto& t : loss.filledBy)
      filled.push_back(fmt::format("kind {} (pick {})", t.kind, t.pick));
    losses += fmt::format("<li>play {}: tray fill {}; the tray filled with {}</li>\n", loss.play,
                          fmt::join(loss.fill, " "),
                          EscapeHtml(fmt::format("{}", fmt::join(filled, ", "))));
  }
  std::string buried;
  for (const auto& k : why.kinds) {
    buried += fmt::format("<tr><td>{}</td><td>{}</td><td>{:.1f}</td><td>{}</td></tr>\n", k.kind,
                          k.tiles, k.meanDepth, k.deepest);
  }
  // An empty optional means that no play ended that way, and a sentence takes the place of the
  // drawing. The SVG goes in as markup and must not be escaped.
  const auto replay = [&](const std::optional<std::vector<PlayMove>>& moves,
                          std::string_view what) {
    if (!moves) return fmt::format("<p>No {} play among these plays.</p>\n", what);
    return fmt::format("<figure>{}<figcaption>a {} play, {} moves</figcaption></figure>\n",
                       ReplaySvg(layout, page.kinds, *moves, fmt::format("a {} play", what)), what,
                       moves->size());
  };

  // Of the strings set in here, only the report title still needs escaping. The way back to
  // ../index.html expects the folder to lie one level below the report's index.
  std::string html = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<title>Level seed {0}</title>\n<style>{1}</style>\n</head>\n<body>\n"
      "<p><a href=\"../index.html\">{2}</a></p>\n<h1>Level seed {0}</h1>\n<table>\n{3}</table>\n"
      "<figure><img src=\"{4}\" alt=\"the level\"/><figcaption>the level: higher layers lie up "
      "and left; covered tiles show their colour at their edges</figcaption></figure>\n"
      "<h2>Tray pressure in the losing plays</h2>\n<p>{5} of {6} plays lost. Mean tray fill after "
      "each pick, over the losing plays that made it:</p>\n{7}<ul>\n{8}</ul>\n"
      "<h2>How deep each kind lies</h2>\n<p>Reach depth: 1 + the tiles over a tile at the "
      "start.</p>\n<table>\n<tr><th>kind</th><th>tiles</th><th>mean "
      "depth</th><th>deepest</th></tr>\n{9}"
      "</table>\n<h2>Replays</h2>\n{10}{11}</body>\n</html>\n",
      figure.seed, kReportStyle, EscapeHtml(reportTitle), rows, picture,
      why.plays.plays - why.plays.cleared, why.plays.plays, FillChart(why), losses, buried,
      replay(why.losing, "losing"), replay(why.winning, "winning"));
  WriteTextFile(folder / fmt::format("level-{}.html", index), html);
}

}  // namespace levelgen
