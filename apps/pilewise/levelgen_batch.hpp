#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "levelgen/level_run.hpp"

namespace pilewise_cli {

// A batch of `pilewise levelgen --seeds A..B`: the request each level starts from, and how the
// batch runs and reports.
struct LevelgenBatch {
  levelgen::LevelRequest request;
  std::int32_t first = 0;
  std::int32_t last = 0;
  // --hard A..B: level n of the batch asks for difficulty A + n mod (B - A + 1) throughout.
  std::optional<std::pair<int, int>> hardRange;
  unsigned jobs = 1;
  bool json = false;
  bool jsonl = false;
  std::size_t calibrate = 0;  // held-out levels to check the estimates on
  std::string report;         // folder, or empty
  std::string title;          // the batch as the report names it
  std::string remake;  // the options besides --seeds, --hard and the plays that make a level again
};

// The request of level `index` of the batch.
levelgen::LevelRequest LevelAt(const LevelgenBatch& batch, std::size_t index);

// Runs the batch, prints its results to stdout (a progress bar on stderr when it is a
// terminal) and writes the report; returns the exit code. Throws what the levels throw.
int RunLevelgenBatch(const LevelgenBatch& batch);

}  // namespace pilewise_cli
