#pragma once

#include <CLI/CLI.hpp>

#include "commands.hpp"

namespace pilewise_cli {

// `pilewise levelgen tune`: levels that meet target clear rates. Declared on the levelgen
// command; returns the subcommand so that levelgen can tell whether it was chosen.
CLI::App* AddLevelgenTuneCommand(CLI::App& levelgen, CommandAction& chosen);

}  // namespace pilewise_cli
