/*
 * Declares the `bindings` subcommand, which writes a reference of the script binding surface and
 * can run Lua files against that surface. Parsing fills a shared options struct, and the parse
 * callback only stores an action in `chosen`; the work happens when the caller runs that action
 * and takes its result as the exit code. Within the action the reference files are written first,
 * then the scripts run.
 */
#include <fmt/format.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/binding_reference.hpp"
#include "app/surface_script.hpp"
#include "commands.hpp"
#include "option_checks.hpp"
#include "platform/lua/error.hpp"

namespace pilewise_cli {

namespace {

struct BindingsOptions {
  std::string markdown;
  std::string annotations;
  std::vector<std::string> scripts;
};

}  // namespace

void AddBindingsCommand(CLI::App& app, CommandAction& chosen) {
  // Held by shared_ptr because the parser writes into these fields and the stored action reads
  // them after this function has returned.
  auto options = std::make_shared<BindingsOptions>();
  auto* command =
      app.add_subcommand("bindings", "Write the reference of the script binding surface");
  command->footer(
      "Binds every class the scripts reach into a fresh runtime and writes what the registry\n"
      "holds: --md a Markdown reference (class, kind, static or instance, access, parameter\n"
      "and result types, owning area), --lua-annotations Lua language-server annotations\n"
      "(---@class, ---@field, ---@param, ---@return). The committed docs/bindings.md and\n"
      "docs/pilewise.d.lua are these files; a test fails when they fall behind.\n"
      "--run-script runs a Lua file against the surface alone (no host, no files; an empty\n"
      "scene to make game objects in), as the script suites in tests/scripts/ do; given more\n"
      "than once, the files run in order in one runtime, each seeing the globals the ones\n"
      "before it left. A script error exits with 1 and its traceback.");
  command->add_option("--md", options->markdown, "Markdown reference to write")
      ->check(WritableFile());
  command
      ->add_option("--lua-annotations", options->annotations,
                   "Lua language-server annotations to write")
      ->check(WritableFile());
  command
      ->add_option("--run-script", options->scripts,
                   "Lua file to run against the surface (repeat to run several in order)")
      ->check(ExistingFile());
  command->callback([options, &chosen] {
    chosen = [options] {
      // No option is marked as required, so the parser accepts a bare `bindings`; the rule that at
      // least one must be given is enforced here, before any work starts.
      if (options->markdown.empty() && options->annotations.empty() && options->scripts.empty()) {
        fmt::print(stderr,
                   "pilewise bindings: give --md FILE, --lua-annotations FILE or --run-script "
                   "FILE\nRun `pilewise bindings --help` for the options.\n");
        return kUsageError;
      }
      try {
        // One call serves both outputs; a path that was not asked for goes in empty.
        if (!options->markdown.empty() || !options->annotations.empty()) {
          WriteBindingReference(options->markdown, options->annotations);
        }
        if (!options->scripts.empty()) {
          RunOnBindingSurface({options->scripts.begin(), options->scripts.end()});
        }
      } catch (const lua::Error& error) {
        // Tried before the general handler so that a script failure prints its traceback as well
        // as its message.
        fmt::print(stderr, "pilewise bindings: {}\n{}\n", error.message(), error.traceback());
        return 1;
      } catch (const std::exception& error) {
        fmt::print(stderr, "pilewise bindings: {}\n", error.what());
        return 1;
      }
      return 0;
    };
  });
}

}  // namespace pilewise_cli
