/*
 * Hands the batch to RunOrdered with a task that asks for one level's request and runs it on the
 * same worker.
 */
#include "levelgen/level_batch.hpp"

#include "levelgen/ordered_parallel.hpp"

namespace levelgen {

void RunLevels(std::size_t count, unsigned jobs,
               const std::function<LevelRequest(std::size_t)>& request,
               const std::function<void(std::size_t, LevelRun&&)>& sink) {
  RunOrdered<LevelRun>(
      count, jobs, [&request](std::size_t index) { return RunLevel(request(index)); }, sink);
}

}  // namespace levelgen
