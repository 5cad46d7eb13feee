/*
 * Writes the report of a level batch into a folder: two level pictures, a JSON summary and an HTML
 * page that shows them. The small helpers each return a piece of HTML as a string, and
 * WriteBatchReport joins these in page order. HardestLevel and EasiestLevel pick indices from the
 * level figures through one shared search. Folder and text files that cannot be written lead to a
 * std::runtime_error.
 */
#include "levelgen/batch_report.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "levelgen/clear_rate_plot.hpp"
#include "levelgen/level_picture.hpp"

namespace levelgen {
namespace {

std::string Escape(std::string_view text) {
  std::string out;
  // Going character by character keeps the inserted entities from being escaped again: a<b&c
  // becomes a&lt;b&amp;c.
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

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  // Closing before the test flushes the buffer, so a write that fails only at the end, as on a
  // full disk, is noticed as well.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Escapes both cells, so callers pass plain text and must not pass markup.
std::string Row(std::string_view name, const std::string& value) {
  return fmt::format("<tr><th>{}</th><td>{}</td></tr>\n", Escape(name), Escape(value));
}

std::string Figures(const BatchSummary& summary) {
  std::string rows;
  rows += Row("levels", fmt::format("{}", summary.count));
  rows += Row("fallback rate", fmt::format("{:.3f}", summary.fallbackRate));
  rows += Row("clearable rate (checked)", fmt::format("{:.3f}", summary.clearableRate));
  rows += Row("mean difficulty asked", fmt::format("{:.3f}", summary.meanAsked));
  rows += Row("mean difficulty used", fmt::format("{:.3f}", summary.meanUsed));
  rows += Row("generation time per level", fmt::format("{:.3f} ms", summary.msPerLevel));
  // The player rows exist only when the batch was also played; otherwise the table ends with the
  // generation time.
  if (summary.play) {
    const PlaySummary& play = *summary.play;
    rows += Row("player skill", fmt::format("{:.2f}", play.skill));
    rows += Row("plays per level", fmt::format("{}", play.plays));
    rows += Row("clear rate", fmt::format("{:.3f}", play.clearRate));
    rows += Row("mean tiles left", fmt::format("{:.2f}", play.meanTilesLeft));
    // The correlation can be absent even for a played batch, and the row then gives the reason in
    // words.
    rows += Row("rank correlation, asked difficulty and clear rate",
                play.spearman ? fmt::format("{:.3f}", *play.spearman)
                              : std::string("none (every level asked the same)"));
  }
  return rows;
}

std::string Distribution(const BatchSummary& summary) {
  std::string rows;
  // Without plays no rows are returned, and the page shows the table with its heading row alone.
  if (!summary.play) return rows;
  for (std::size_t bin = 0; bin < summary.play->distribution.size(); ++bin) {
    // Each bin is a tenth wide, so bin 3 is labelled 0.3 to 0.4.
    rows += fmt::format("<tr><td>{:.1f} &#8211; {:.1f}</td><td>{}</td></tr>\n",
                        static_cast<double>(bin) / 10.0, static_cast<double>(bin + 1) / 10.0,
                        summary.play->distribution[bin]);
  }
  return rows;
}

std::string Curve(const BatchSummary& summary) {
  std::string rows;
  for (std::size_t p = 0; p < summary.curve.size(); ++p) {
    const CurvePosition& at = summary.curve[p];
    // The row number p counts from zero and is the number of triples already cleared, so row 0
    // describes the first triple.
    rows += fmt::format(
        "<tr><td>{}</td><td>{:.2f}</td><td>{:.2f}</td><td>{}</td><td>{:.3f}</td></tr>\n", p,
        at.asked, at.used, at.reached, at.clearRate());
  }
  return rows;
}

// The caption is escaped, but the file name goes into the attribute as it is, so it must be a
// plain name without quotes or markup.
std::string Picture(std::string_view caption, std::string_view file, const ReportLevel& level) {
  return fmt::format(
      "<figure><img src=\"{}\" alt=\"{} level\"/><figcaption>{}: seed {}, asked {:.2f}, clear "
      "rate {:.3f}, mean tiles left {:.2f}</figcaption></figure>\n",
      file, Escape(caption), Escape(caption), level.figure.seed, level.figure.asked,
      level.figure.clearRate, level.figure.meanTilesLeft);
}

// Finds the index of the best level in one pass. The comparison must be strict, false for equal
// levels, so that the earliest of several equals wins. An empty list has no valid index and
// throws.
template <typename Better>
std::size_t Best(const std::vector<LevelFigure>& levels, Better better) {
  if (levels.empty()) throw std::invalid_argument("a batch report needs levels");
  std::size_t best = 0;
  for (std::size_t n = 1; n < levels.size(); ++n)
    if (better(levels[n], levels[best])) best = n;
  return best;
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#202020}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #c0c0c0;padding:2px 8px;text-align:left}"
    "figure{display:inline-block;margin:1em}img{border:1px solid #c0c0c0}";

}  // namespace

std::size_t HardestLevel(const std::vector<LevelFigure>& levels) {
  return Best(levels, [](const LevelFigure& a, const LevelFigure& b) {
    if (a.clearRate != b.clearRate) return a.clearRate < b.clearRate;
    return a.meanTilesLeft > b.meanTilesLeft;
  });
}

// The mirror image of HardestLevel. When every level has the same figures, both functions return
// index 0.
std::size_t EasiestLevel(const std::vector<LevelFigure>& levels) {
  return Best(levels, [](const LevelFigure& a, const LevelFigure& b) {
    if (a.clearRate != b.clearRate) return a.clearRate > b.clearRate;
    return a.meanTilesLeft < b.meanTilesLeft;
  });
}

void WriteBatchReport(const std::filesystem::path& folder, const BatchReport& report) {
  std::error_code error;
  // A folder that already exists is not an error, so a report can be written over an earlier one.
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
  // The two picture names are repeated in the Picture calls below and must stay the same there, as
  // the page links to them relative to its own folder.
  LevelPicture::WritePng(folder / "hardest.png", report.layout, report.hardest.kinds);
  LevelPicture::WritePng(folder / "easiest.png", report.layout, report.easiest.kinds);
  WriteText(folder / "summary.json", ToJson(report.summary).dump(2) + "\n");

  // The style is passed as an argument because its braces would be read as placeholders inside the
  // format string. The title is used twice, which is why the placeholders are numbered.
  std::string html = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<title>Level batch: {0}</title>\n<style>{1}</style>\n</head>\n<body>\n"
      "<h1>Level batch</h1>\n<p>{0}</p>\n<h2>Figures</h2>\n<table>\n{2}</table>\n"
      "<p><a href=\"summary.json\">summary.json</a> holds these figures and the curve.</p>\n",
      Escape(report.title), kStyle, Figures(report.summary));
  html += "<h2>Clear rate against asked difficulty</h2>\n";
  // The plot goes in unescaped, so ClearRatePlot has to return finished markup.
  html += ClearRatePlot(report.levels);
  html +=
      "<p>Dots: levels; line: mean clear rate of the levels at each asked level (rounded).</p>\n";
  html += "<h2>Levels by clear rate</h2>\n<table>\n<tr><th>clear rate</th><th>levels</th></tr>\n" +
          Distribution(report.summary) + "</table>\n";
  html += "<h2>Hardest and easiest level</h2>\n";
  html += Picture("hardest", "hardest.png", report.hardest);
  html += Picture("easiest", "easiest.png", report.easiest);
  html +=
      "<h2>Along the curve</h2>\n<p>Per triple position: the difficulty level asked and used "
      "(mean over the levels), the plays that reached the position (had cleared that many "
      "triples) and the share of them that cleared one more.</p>\n<table>\n<tr><th>position</"
      "th><th>asked</th><th>used</th><th>plays reaching</th><th>clear rate</th></tr>\n" +
      Curve(report.summary) + "</table>\n</body>\n</html>\n";
  // The page is written last, so an exception in an earlier step leaves no new index.html pointing
  // at files that were not made.
  WriteText(folder / "index.html", html);
}

}  // namespace levelgen
