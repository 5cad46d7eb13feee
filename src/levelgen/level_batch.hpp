#pragma once

#include <cstddef>
#include <functional>

#include "levelgen/level_run.hpp"

namespace levelgen {

// Runs levels 0 .. count - 1 of a batch on `jobs` worker threads. The generator draws from the
// engine's global random generator, which is one per thread, and re-seeds it at the start of
// every level, so a level comes out the same on any worker. `request` is called on the workers
// and must be safe to call from several at once. `sink` gets every run in index order on the
// calling thread, so whatever it prints or sums is the same for any number of jobs; runs done
// ahead of the next one in order wait for it, a bounded number per job. The first exception of
// a run or of `sink` stops the batch and is rethrown once every worker has stopped.
void RunLevels(std::size_t count, unsigned jobs,
               const std::function<LevelRequest(std::size_t)>& request,
               const std::function<void(std::size_t, LevelRun&&)>& sink);

}  // namespace levelgen
