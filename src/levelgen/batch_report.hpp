#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "levelgen/batch_tally.hpp"
#include "levelgen/level_explain.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// A level of the report with a page of its own: its picture, figures, explanation and replays.
struct LevelPage {
  LevelFigure figure;
  std::vector<std::int32_t> kinds;  // one per position
  std::string remake;               // the command that makes the level again
  LevelExplanation explanation;
};

struct BatchReport {
  std::string title;                                         // what was run, shown as text
  std::vector<std::pair<std::string, std::string>> figures;  // name, value
  std::vector<std::string> warnings;
  std::string summary;                // JSON text, written as summary.json
  std::optional<BatchSummary> batch;  // adds the clear-rate distribution, curve and deal tables
  std::vector<LevelFigure> levels;
  engine::Vector3IntList layout;
  std::map<std::size_t, LevelPage> pages;  // by index in `levels`; ReportPages says which
};

// The level a report shows as hardest (lowest clear rate, then most tiles left, then first in
// the batch) and as easiest (highest clear rate, then fewest tiles left, then first). Throws
// std::invalid_argument for no levels.
std::size_t HardestLevel(const std::vector<LevelFigure>& levels);
std::size_t EasiestLevel(const std::vector<LevelFigure>& levels);
// Whether no level is harder than another: every clear rate and mean of tiles left alike.
bool LevelsTie(const std::vector<LevelFigure>& levels);

// The levels that get a page: those the plot draws, and the hardest and easiest.
std::vector<std::size_t> ReportPages(const std::vector<LevelFigure>& levels);

// The figures rows of a batch summary.
std::vector<std::pair<std::string, std::string>> SummaryFigures(const BatchSummary& summary);

// Writes `folder`/index.html, a page that needs nothing from outside (no scripts, no styles
// from elsewhere): the figures, the warnings, the clear rate plot whose levels open their
// pages, the hardest and easiest level (or that every level ties), and with a batch summary
// its tables; summary.json, hardest.png and easiest.png beside it, and under levels/ a page
// and a picture per level of `pages`. Creates the folders; throws std::runtime_error when a
// file cannot be written and std::invalid_argument when the hardest or easiest level has no
// page.
void WriteBatchReport(const std::filesystem::path& folder, const BatchReport& report);

// The page of one level, relative to the report's folder.
std::string PageOf(std::size_t index);

}  // namespace levelgen
