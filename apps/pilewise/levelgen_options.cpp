/*
 * Turns the text of shared level options into typed values, matching words exactly and throwing
 * LevelInputError for anything else, so that callers can report bad input in one place.
 */
#include "levelgen_options.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "levelgen/level_files.hpp"

namespace pilewise_cli {
namespace {

constexpr std::int64_t kMostJobs = 256;

}  // namespace

levelgen::PlayerModel ParsePlayerModel(const std::string& text) {
  if (text == "near-best") return levelgen::PlayerModel::NearBest;
  if (text == "greedy") return levelgen::PlayerModel::Greedy;
  throw levelgen::LevelInputError("--player must be near-best or greedy");
}

Sight ParsePlayerSight(const std::string& text) {
  for (const Sight sight : {Sight::Free, Sight::Edges, Sight::Layer, Sight::All})
    if (levelgen::ToString(sight) == text) return sight;
  throw levelgen::LevelInputError("--sight must be free, edges, layer or all");
}

unsigned JobsOption(const std::optional<std::int64_t>& jobs) {
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used; a
  // given --jobs 0 is refused instead.
  if (!jobs) return std::max(1U, std::thread::hardware_concurrency());
  if (*jobs < 1 || *jobs > kMostJobs)
    throw levelgen::LevelInputError(fmt::format("--jobs must be from 1 to {}", kMostJobs));
  return static_cast<unsigned>(*jobs);
}

}  // namespace pilewise_cli
