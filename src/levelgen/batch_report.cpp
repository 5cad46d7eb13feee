/*
 * Turns the figures of a batch of levels into a folder of static HTML, JSON and pictures, with
 * index.html as the way in. ReportPages names the levels that need a page; once a BatchReport
 * holds those, WriteBatchReport appends section after section to one string and writes index.html
 * last. The small helpers build table rows and captions from a BatchSummary whose sums are already
 * averaged. HardestLevel, EasiestLevel and LevelsTie rank by clear rate and then by mean tiles
 * left, and must stay in step, because the wording of the report rests on their agreeing.
 */
#include "levelgen/batch_report.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "levelgen/clear_rate_plot.hpp"
#include "levelgen/level_page.hpp"
#include "levelgen/level_picture.hpp"

namespace levelgen {
namespace {

// Both cells are escaped here, so names and values must come in as plain text: an HTML entity
// passed in would show up literally.
std::string Row(std::string_view name, const std::string& value) {
  return fmt::format("<tr><th>{}</th><td>{}</td></tr>\n", EscapeHtml(name), EscapeHtml(value));
}

// Bin n covers n/10 up to (n+1)/10, so bin 3 is labelled 0.3 to 0.4. Without play figures the
// result is empty and the caller's table keeps just its header.
std::string Distribution(const BatchSummary& summary) {
  std::string rows;
  if (!summary.play) return rows;
  for (std::size_t bin = 0; bin < summary.play->distribution.size(); ++bin) {
    rows += fmt::format("<tr><td>{:.1f} &#8211; {:.1f}</td><td>{}</td></tr>\n",
                        static_cast<double>(bin) / 10.0, static_cast<double>(bin + 1) / 10.0,
                        summary.play->distribution[bin]);
  }
  return rows;
}

// The asked and used averages arrive ready, while the clear rate is worked out from the counts and
// reads 0 for a position that no play reached.
std::string Curve(const BatchSummary& summary) {
  std::string rows;
  for (std::size_t p = 0; p < summary.curve.size(); ++p) {
    const CurvePosition& at = summary.curve[p];
    rows += fmt::format(
        "<tr><td>{}</td><td>{:.2f}</td><td>{:.2f}</td><td>{}</td><td>{:.3f}</td></tr>\n", p,
        at.asked, at.used, at.reached, at.clearRate());
  }
  return rows;
}

// Levels that received no triples are left out of the last cell, so shares of 0.25 at level 0 and
// 0.75 at level 3 print as "0: 0.25, 3: 0.75".
std::string Deals(const BatchSummary& summary) {
  std::string rows;
  for (const auto& deal : summary.deals) {
    std::vector<std::string> shares;
    for (std::size_t h = 0; h < deal.shares.size(); ++h)
      if (deal.shares[h] > 0) shares.push_back(fmt::format("{}: {:.2f}", h, deal.shares[h]));
    rows += fmt::format("<tr><td>{}</td><td>{}</td><td>{:.3f}</td><td>{}</td></tr>\n", deal.asked,
                        deal.triples, deal.ShareAtAsked(), fmt::join(shares, ", "));
  }
  return rows;
}

// The index serves the link alone and the figures come from the page, so the two must belong to
// the same level. The picture's path is relative to the folder of index.html.
std::string Shown(std::string_view caption, std::string_view file, std::size_t index,
                  const LevelPage& page) {
  const auto& why = page.explanation;
  std::string buried;
  // Takes the first three kinds as they come, without sorting, so the words "most deeply buried"
  // depend on the explanation listing the deepest first. Fewer kinds give a shorter list.
  for (std::size_t n = 0; n < why.kinds.size() && n < 3; ++n)
    buried += fmt::format("{}kind {} ({:.1f})", n == 0 ? "" : ", ", why.kinds[n].kind,
                          why.kinds[n].meanDepth);
  return fmt::format(
      "<figure><a href=\"{0}\"><img src=\"{1}\" alt=\"{2} level\"/></a><figcaption>{2}: <a "
      "href=\"{0}\">seed {3}</a>, asked {4:.2f}, clear rate {5:.3f} [{6:.3f}, {7:.3f}], mean tiles "
      "left {8:.2f}<br/>seeing every tile it clears {9:.3f}; most deeply buried: {10}</figcaption>"
      "</figure>\n",
      PageOf(index), file, EscapeHtml(caption), page.figure.seed, page.figure.asked,
      page.figure.clearRate, page.figure.interval.low, page.figure.interval.high,
      page.figure.meanTilesLeft, why.clearRateSeeingAll, buried);
}

// The comparison must be strict: a later level then replaces the best so far only by beating it,
// and the first of equals wins. With clear rates 0.4, 0.2 and 0.2 and equal tiles left, the
// hardest is index 1.
template <typename Better>
std::size_t Best(const std::vector<LevelFigure>& levels, Better better) {
  if (levels.empty()) throw std::invalid_argument("a batch report needs levels");
  std::size_t best = 0;
  for (std::size_t n = 1; n < levels.size(); ++n)
    if (better(levels[n], levels[best])) best = n;
  return best;
}

// The report is const, and a missing page has to raise an error rather than show up as empty
// figures, hence find instead of operator[].
const LevelPage& PageAt(const BatchReport& report, std::size_t index) {
  const auto found = report.pages.find(index);
  if (found == report.pages.end())
    throw std::invalid_argument("a batch report needs a page for its hardest and easiest level");
  return found->second;
}

}  // namespace

// Rates are compared exactly, so tiles left decide only between identical rates. A tolerance here
// would no longer give a consistent ordering.
std::size_t HardestLevel(const std::vector<LevelFigure>& levels) {
  return Best(levels, [](const LevelFigure& a, const LevelFigure& b) {
    if (a.clearRate != b.clearRate) return a.clearRate < b.clearRate;
    return a.meanTilesLeft > b.meanTilesLeft;
  });
}

// Mirrors HardestLevel with both comparisons turned round; a new tie-breaker has to go into both
// and into LevelsTie.
std::size_t EasiestLevel(const std::vector<LevelFigure>& levels) {
  return Best(levels, [](const LevelFigure& a, const LevelFigure& b) {
    if (a.clearRate != b.clearRate) return a.clearRate > b.clearRate;
    return a.meanTilesLeft < b.meanTilesLeft;
  });
}

// Tests the same two values that the hardest and easiest searches rank by, so when it holds
// neither search moves off index 0 and both name the same level. An empty list counts as a tie,
// and front() is then not touched.
bool LevelsTie(const std::vector<LevelFigure>& levels) {
  return std::all_of(levels.begin(), levels.end(), [&](const LevelFigure& level) {
    return level.clearRate == levels.front().clearRate &&
           level.meanTilesLeft == levels.front().meanTilesLeft;
  });
}

std::vector<std::size_t> ReportPages(const std::vector<LevelFigure>& levels) {
  // HardestLevel throws for an empty list, so that case has to be settled first.
  if (levels.empty()) return {};
  // The set drops the overlap when the hardest or easiest level is plotted too, and hands the
  // indices back in ascending order.
  std::set<std::size_t> pages;
  for (const std::size_t n : PlottedLevels(levels.size())) pages.insert(n);
  pages.insert(HardestLevel(levels));
  pages.insert(EasiestLevel(levels));
  return {pages.begin(), pages.end()};
}

// Used as a link, so it has a forward slash on every platform. It must match the file name
// WriteLevelPage uses under levels/, or the links lead nowhere.
std::string PageOf(std::size_t index) { return fmt::format("levels/level-{}.html", index); }

std::vector<std::pair<std::string, std::string>> SummaryFigures(const BatchSummary& summary) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto add = [&rows](std::string name, std::string value) {
    rows.emplace_back(std::move(name), std::move(value));
  };
  add("levels", fmt::format("{}", summary.count));
  add("fallback rate", fmt::format("{:.3f}", summary.fallbackRate));
  add("clearable rate (checked)", fmt::format("{:.3f}", summary.clearableRate));
  add("mean difficulty asked (the curve)", fmt::format("{:.3f}", summary.meanAsked));
  add("mean difficulty dealt", fmt::format("{:.3f}", summary.meanUsed));
  add("generation time per level", fmt::format("{:.3f} ms", summary.msPerLevel));
  // A batch without plays ends here with the six rows above.
  if (!summary.play) return rows;
  const PlaySummary& play = *summary.play;
  // A missing correlation is put in words, since printing 0 would claim that the two quantities
  // were measured and found unrelated.
  const auto figure = [](const std::optional<double>& value, std::string_view none) {
    return value ? fmt::format("{:.3f}", *value) : std::string(none);
  };
  add("player skill", fmt::format("{:.2f}", play.skill));
  add("plays per level, mean", fmt::format("{:.1f}", play.meanPlays));
  add("clear rate over every play", fmt::format("{:.3f}", play.clearRate));
  add("levels' clear rate: mean, sd", fmt::format("{:.3f}, {:.3f}", play.levelMean, play.levelSd));
  // The dash is a real character and not an HTML entity, because Row would escape the ampersand.
  add("levels' clear rate: middle 95% across seeds",
      fmt::format("{:.3f} \u2013 {:.3f}", play.levelSpread.low, play.levelSpread.high));
  add("one level's 95% interval, mean half-width", fmt::format("\u00b1{:.3f}", play.meanHalfWidth));
  // BatchTally leaves the calibration unset, so this row appears only once other code has filled
  // it in.
  if (play.calibration) {
    add("calibration: mean absolute error on held-out levels",
        fmt::format("{:.4f} ({} levels, {:.0f} plays against {:.0f})",
                    play.calibration->meanAbsoluteError, play.calibration->levels,
                    play.calibration->meanPlays, play.calibration->meanReferencePlays));
  }
  add("mean tiles left", fmt::format("{:.2f}", play.meanTilesLeft));
  add("rank correlation, asked difficulty and clear rate",
      figure(play.spearman, "none (every level asked the same)"));
  // "The same" points at the row before, so these two must stay together. The brackets list the
  // reachable levels and are empty when there are none.
  add(fmt::format("the same over the reachable asked levels ({})", fmt::join(play.reachable, ", ")),
      figure(play.spearmanReachable, "none"));
  return rows;
}

void WriteBatchReport(const std::filesystem::path& folder, const BatchReport& report) {
  std::error_code error;
  // Creating the subfolder creates the report's folder above it as well, and folders that already
  // exist are no error.
  std::filesystem::create_directories(folder / "levels", error);
  if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
  // An empty list of levels throws here, before any file is written.
  const std::size_t hardest = HardestLevel(report.levels);
  const std::size_t easiest = EasiestLevel(report.levels);
  const bool tie = LevelsTie(report.levels);
  for (const auto& [index, page] : report.pages)
    WriteLevelPage(folder / "levels", index, report.layout, page, report.title);
  WriteTextFile(folder / "summary.json", report.summary + "\n");

  std::string figures;
  for (const auto& [name, value] : report.figures) figures += Row(name, value);
  // The style sheet goes in as an argument and not as part of the format string, where fmt would
  // take its braces for fields.
  std::string html = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<title>Levels: {0}</title>\n<style>{1}</style>\n</head>\n<body>\n"
      "<h1>Levels</h1>\n<p>{0}</p>\n<h2>Figures</h2>\n<table>\n{2}</table>\n"
      "<p><a href=\"summary.json\">summary.json</a> holds these figures and the tables.</p>\n",
      EscapeHtml(report.title), kReportStyle, figures);
  if (!report.warnings.empty()) {
    html += "<h2>What the layout cannot deal</h2>\n<ul>\n";
    for (const auto& warning : report.warnings)
      html += "<li class=\"warning\">" + EscapeHtml(warning) + "</li>\n";
    html += "</ul>\n";
  }
  html += "<h2>Clear rate against asked difficulty</h2>\n";
  // An empty string makes the plot draw a level without a link. Pages chosen by ReportPages cover
  // every dot, since both sides call PlottedLevels with the same count.
  html += ClearRatePlot(report.levels, [&report](std::size_t index) {
    return report.pages.contains(index) ? PageOf(index) : std::string();
  });
  html +=
      "<p>Bars: each level's 95% interval, the dot its estimate, levels of one asked level side by "
      "side by clear rate; a level opens its page. Line: mean clear rate of the levels at each "
      "asked level (rounded).</p>\n";
  if (report.batch) {
    html +=
        "<h2>Levels by clear rate</h2>\n<table>\n<tr><th>clear rate</th><th>levels</th></tr>\n" +
        Distribution(*report.batch) + "</table>\n";
  }
  // A lone level ties with itself, so it is picked out before the wording for several tied levels.
  if (tie && report.levels.size() == 1) {
    html += "<h2>The level</h2>\n<p>One level: it is both the hardest and the easiest.</p>\n";
  } else if (tie) {
    // The first level can speak for all of them, because a tie means they share both values.
    html += fmt::format(
        "<h2>Hardest and easiest level</h2>\n<p>All {} levels tie (clear rate {:.3f}, mean tiles "
        "left {:.2f}): no level is harder than another. One of them:</p>\n",
        report.levels.size(), report.levels.front().clearRate, report.levels.front().meanTilesLeft);
  }
  // In a tie both indices are 0, so one picture and one caption are enough.
  if (tie) {
    LevelPicture::WritePng(folder / "hardest.png", report.layout, PageAt(report, hardest).kinds, 2);
    html += Shown(report.levels.size() == 1 ? "the level" : "one of the tied levels", "hardest.png",
                  hardest, PageAt(report, hardest));
  } else {
    LevelPicture::WritePng(folder / "hardest.png", report.layout, PageAt(report, hardest).kinds, 2);
    LevelPicture::WritePng(folder / "easiest.png", report.layout, PageAt(report, easiest).kinds, 2);
    html += "<h2>Hardest and easiest level</h2>\n";
    html += Shown("hardest", "hardest.png", hardest, PageAt(report, hardest));
    html += Shown("easiest", "easiest.png", easiest, PageAt(report, easiest));
  }
  if (report.batch) {
    html +=
        "<h2>What each asked level deals</h2>\n<p>Per asked level: its triples over the levels "
        "that "
        "did not fall back, the share dealt at the level asked, and the shares by level "
        "dealt.</p>\n"
        "<table>\n<tr><th>asked</th><th>triples</th><th>dealt as asked</th><th>dealt "
        "at</th></tr>\n" +
        Deals(*report.batch) + "</table>\n";
    html +=
        "<h2>Along the curve</h2>\n<p>Per triple position: the difficulty level asked and used "
        "(mean over the levels), the plays that reached the position (had cleared that many "
        "triples) and the share of them that cleared one more.</p>\n<table>\n<tr><th>position</"
        "th><th>asked</th><th>used</th><th>plays reaching</th><th>clear rate</th></tr>\n" +
        Curve(*report.batch) + "</table>\n";
  }
  html += "</body>\n</html>\n";
  // Written last, so an exception on the way, such as a missing page, leaves no index.html
  // pointing at an unfinished report in a new folder.
  WriteTextFile(folder / "index.html", html);
}

}  // namespace levelgen
