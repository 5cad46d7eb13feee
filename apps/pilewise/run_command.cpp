/*
 * Adds the `run` subcommand, which starts the application on a packed content folder. Parsing
 * fills a shared options object and stores an action in `chosen`; only when that action is called
 * are the options converted and handed to RunApplication, whose return value becomes the action's
 * result.
 */
#include <memory>

#include "commands.hpp"
#include "host_options.hpp"

namespace pilewise_cli {

void AddRunCommand(CLI::App& app, CommandAction& chosen) {
  // The content folder is kept beside the host options because it is set separately on the
  // converted result.
  struct Options {
    std::string content;
    HostOptions host;
  };
  // Shared ownership keeps the option targets alive after this function returns, first for the
  // parser and then for the stored action.
  auto options = std::make_shared<Options>();
  auto* command = app.add_subcommand("run", "Start the host on packed content");
  command->footer(
      "Start the host on packed content: the \"Game\" scene, the script host, the version\n"
      "check against the game server (--server; at most 5 s, then the content at hand), the\n"
      "\"Hotfix\" scene's download when the server names newer scripts for this version\n"
      "(from --content-base, into the data folder's cache), then the global script, one frame\n"
      "after another at the target frame rate. The log goes to stderr; on a terminal the\n"
      "\"Hotfix\" scene's progress is one line under it (--progress).\n"
      "Scripts run in a sandbox: modules only from the script bundle, files only below the\n"
      "data folder, no processes, memory and call time limited (--lua-memory,\n"
      "--script-timeout). SIGINT and SIGTERM stop a script call under way, then exit cleanly.\n"
      "The screen is drawn only in frames something looks at: --snapshot and --snapshot-every\n"
      "write it as PNG files at the device profile's screen size.\n"
      "Exit codes: 0 after a clean exit (or the code a script gave os.exit), 1 when the\n"
      "content or a file an option names cannot be used, 3 when the script side did not\n"
      "start (the log above says why: a script error, or too few --frames for an update to\n"
      "finish).");
  command
      ->add_option("--content", options->content,
                   "folder written by `pilewise pack` (holds Android/)")
      ->required();
  options->host.AddTo(*command);
  // Conversion waits until the action runs, when parsing has filled in every field, whatever order
  // the flags came in.
  command->callback([&chosen, options] {
    chosen = [options] {
      auto application = options->host.ToApplicationOptions();
      application.contentFolder = options->content;
      return RunApplication(std::move(application));
    };
  });
}

}  // namespace pilewise_cli
