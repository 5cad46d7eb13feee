/*
 * Registers a placeholder subcommand that accepts whatever arguments follow it, so that running it
 * gives the "not in this build yet" message and exit code 2.
 */
#include <fmt/format.h>

#include "commands.hpp"

namespace pilewise_cli {

void AddPendingCommand(CLI::App& app, CommandAction& chosen, const std::string& name,
                       const std::string& description) {
  auto* command = app.add_subcommand(name, description + " (not in this build yet)");
  command->allow_extras();
  command->callback([&chosen, name] {
    chosen = [name] {
      fmt::print(stderr, "pilewise {}: not in this build yet\n", name);
      return 2;
    };
  });
}

}  // namespace pilewise_cli
