#include <cstdio>
#include <exception>

#include "commands.hpp"

int main(int argc, char** argv) try {
  CLI::App app{
      "pilewise: the native host of the Pilewise tile-matching game, run headless.\n"
      "Starts the host on packaged content, generates and checks levels, builds content\n"
      "bundles and analyses recorded play.",
      "pilewise"};
  app.set_version_flag("--version", std::string("pilewise ") + PILEWISE_VERSION);
  app.require_subcommand(1);

  pilewise_cli::CommandAction chosen;
  pilewise_cli::AddRunCommand(app, chosen);
  pilewise_cli::AddDemoCommand(app, chosen);
  pilewise_cli::AddLevelgenCommand(app, chosen);
  pilewise_cli::AddReplayCommand(app, chosen);
  pilewise_cli::AddPackCommand(app, chosen);
  pilewise_cli::AddServeCommand(app, chosen);
  pilewise_cli::AddBindingsCommand(app, chosen);

  CLI11_PARSE(app, argc, argv);
  return chosen ? chosen() : 1;
} catch (const std::exception& error) {
  std::fprintf(stderr, "pilewise: %s\n", error.what());
  return 1;
}
