#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "levelgen/level_run.hpp"

namespace pilewise_cli {

// Options the level commands share; each throws levelgen::LevelInputError naming the option.
levelgen::PlayerModel ParsePlayerModel(const std::string& text);  // --player
Sight ParsePlayerSight(const std::string& text);                  // --sight
// --jobs, 1 to 256; every processor when not given.
unsigned JobsOption(const std::optional<std::int64_t>& jobs);

}  // namespace pilewise_cli
