#pragma once

#include <string>
#include <vector>

#include "levelgen/batch_tally.hpp"
#include "levelgen/level_tuner.hpp"
#include "levelgen_batch.hpp"

namespace pilewise_cli {

// The report of a batch: its levels with pages are dealt and played again (the same plays as
// their estimates) on the batch's jobs, then written with WriteBatchReport.
void WriteLevelgenReport(const LevelgenBatch& batch, const levelgen::BatchSummary& summary,
                         const std::vector<levelgen::LevelFigure>& levels);

// The report of a tuning run over the levels it chose.
void WriteTuneReport(const std::string& folder, const std::string& layoutPath,
                     const levelgen::TuneRequest& request,
                     const std::vector<levelgen::TunedLevel>& levels);

}  // namespace pilewise_cli
