/*
 * Registers the subcommands, parses the command line and runs the action that parsing stored in
 * chosen, whose result becomes the exit code. Exceptions that escape are printed and give exit
 * code 1.
 */
#include <cstdio>
#include <exception>
#include <string>

#include "commands.hpp"
#include "option_checks.hpp"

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
  app.footer(pilewise_cli::UsageExitLine());
  // Given a filter, get_subcommands returns the registered commands; without one it returns those
  // already parsed, of which there are none yet. The loop must therefore follow the Add calls.
  for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    const std::string footer = command->get_footer();
    command->footer(footer.empty() ? pilewise_cli::UsageExitLine()
                                   : footer + "\n" + pilewise_cli::UsageExitLine());
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return pilewise_cli::FinishParse(app, error);
  }
  return chosen ? chosen() : 1;
} catch (const std::exception& error) {
  std::fprintf(stderr, "pilewise: %s\n", error.what());
  return 1;
}
