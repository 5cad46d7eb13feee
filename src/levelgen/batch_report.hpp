#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "levelgen/batch_tally.hpp"
#include "platform/engine/vector3_int.hpp"

namespace levelgen {

// A level of the batch shown with its picture.
struct ReportLevel {
  LevelFigure figure;
  std::vector<std::int32_t> kinds;
};

struct BatchReport {
  std::string title;  // what was run, shown as text
  BatchSummary summary;
  std::vector<LevelFigure> levels;
  engine::Vector3IntList layout;
  ReportLevel hardest;
  ReportLevel easiest;
};

// The level a report shows as hardest (lowest clear rate, then most tiles left, then first in
// the batch) and as easiest (highest clear rate, then fewest tiles left, then first). Throws
// std::invalid_argument for no levels.
std::size_t HardestLevel(const std::vector<LevelFigure>& levels);
std::size_t EasiestLevel(const std::vector<LevelFigure>& levels);

// Writes `folder`/index.html, a page that needs nothing from outside (no scripts, no styles
// from elsewhere): the batch figures, the clear rate plot and the curve table, with the
// pictures hardest.png and easiest.png and the figures as summary.json beside it. Creates the
// folder; throws std::runtime_error when a file cannot be written.
void WriteBatchReport(const std::filesystem::path& folder, const BatchReport& report);

}  // namespace levelgen
