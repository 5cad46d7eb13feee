#include "commands.hpp"

// Subcommands whose features have not landed yet. Each moves to its own <name>_command.cpp
// when it is built.
namespace pilewise_cli {

void AddServeCommand(CLI::App& app, CommandAction& chosen) {
  AddPendingCommand(app, chosen, "serve", "Run the local development backend");
}

}  // namespace pilewise_cli
