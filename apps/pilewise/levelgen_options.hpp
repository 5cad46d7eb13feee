#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "levelgen/level_run.hpp"

namespace pilewise_cli {

// --play auto (and the tuner's estimates) stop here when a level's estimate is still wider than
// asked.
inline constexpr std::size_t kMostAutoPlays = 2000;

// Options the level commands share; each throws levelgen::LevelInputError naming the option.
levelgen::PlayerModel ParsePlayerModel(const std::string& text);  // --player
Sight ParsePlayerSight(const std::string& text);                  // --sight
// --jobs, 1 to 256; every processor when not given.
unsigned JobsOption(const std::optional<std::int64_t>& jobs);

}  // namespace pilewise_cli
