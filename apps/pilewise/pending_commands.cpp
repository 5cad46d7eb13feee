#include "commands.hpp"

// Subcommands whose features have not landed yet. Each moves to its own <name>_command.cpp
// when it is built.
namespace pilewise_cli {

void AddReplayCommand(CLI::App& app, CommandAction& chosen) {
  AddPendingCommand(app, chosen, "replay", "Analyse recorded play into CSV tables");
}

}  // namespace pilewise_cli
