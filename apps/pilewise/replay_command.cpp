/*
 * Adds the `replay` subcommand and carries it out. AddReplayCommand binds the flags to one shared
 * options object and, when the subcommand is parsed, only stores an action in `chosen`; the
 * analysis starts when the caller invokes that action. RunReplay then copies the flags into the
 * analysis options, runs the script with log echo and stop signals in place, and turns the result
 * into printed lines and an exit code. Row counts go to stdout, while log, progress and errors go
 * to stderr.
 */
#include <fmt/format.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "app/binding_surface.hpp"
#include "commands.hpp"
#include "host_options.hpp"
#include "option_checks.hpp"
#include "platform/engine/log.hpp"
#include "platform/lua/runtime.hpp"
#include "replay/replay_analysis.hpp"

namespace pilewise_cli {
namespace {

// This runs in signal context, so whatever InterruptRunningCalls does has to stay
// async-signal-safe. A handler receives no user data, hence the static call instead of one on a
// particular runtime.
extern "C" void StopScript(int /*signal*/) { lua::Runtime::InterruptRunningCalls(); }

// SIGINT and SIGTERM stop the analysis script where it is; the rows it added are still written.
class StopSignals {
 public:
  // std::signal returns the handler it replaces, so installing and saving happen in one step.
  StopSignals()
      : previousInt_(std::signal(SIGINT, &StopScript)),
        previousTerm_(std::signal(SIGTERM, &StopScript)) {}
  ~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  // A copy would put the old handlers back twice, the first time while the script might still be
  // running.
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

// The parser writes straight into these fields. The initial values below are also what
// capture_default_str shows in the help, so a default is changed here alone.
struct ReplayCommandOptions {
  std::string script;
  std::string block;
  std::string log;
  std::string out;
  std::string content;
  std::size_t luaMemory = 1024;
  double scriptTimeout = 600;
};

int RunReplay(const ReplayCommandOptions& options) {
  ReplayAnalysisOptions analysis;
  analysis.bindings = BindingSurface();
  analysis.script = options.script;
  // An empty --block counts as not given: analysis.block then keeps its constructed value.
  if (!options.block.empty()) analysis.block = options.block;
  analysis.log = options.log;
  analysis.out = options.out;
  analysis.content = options.content;
  analysis.luaMemoryMiB = options.luaMemory;
  analysis.scriptTimeoutSeconds = options.scriptTimeout;
  analysis.progress = [](std::size_t lines) {
    fmt::print(stderr, "pilewise replay: {} log lines read\n", lines);
  };
  engine::Log::SetEcho(&std::cerr);
  // The echo is a process-wide setting, so this guard switches it off on every way out: the early
  // return, the normal returns and an exception that is not caught here.
  struct EchoOff {
    ~EchoOff() { engine::Log::SetEcho(nullptr); }
  } echoOff;

  // Declared before the try block because the report below needs it after the signal guard is
  // gone.
  ReplayAnalysisResult result;
  try {
    // The guard lives only as long as the try block. The earlier handlers are therefore back
    // before an input error is printed or the results are reported.
    const StopSignals signals;
    result = RunReplayAnalysis(analysis);
  } catch (const ReplayInputError& error) {
    fmt::print(stderr, "pilewise replay: {}\n", error.what());
    return 1;
  }
  // One failed file does not end the loop. With four files and one error, three row counts reach
  // stdout, one message reaches stderr, and the code is 1 if the script finished.
  bool written = true;
  for (const auto& file : result.files) {
    if (file.error.empty()) {
      fmt::print("{}: {} rows\n", file.path.string(), file.rows);
    } else {
      written = false;
      fmt::print(stderr, "pilewise replay: {}\n", file.error);
    }
  }
  fmt::print("failed-event table: {} rows (kept in memory, not written)\n", result.failedRows);
  // Tested before `written`, so a script failure gives 3 even when a file also could not be
  // written.
  if (!result.finished) {
    fmt::print(stderr,
               "pilewise replay: the analysis script did not run to its end: {}\n"
               "pilewise replay: the files hold the rows it added before that\n",
               result.failure);
    return 3;
  }
  return written ? 0 : 1;
}

}  // namespace

void AddReplayCommand(CLI::App& app, CommandAction& chosen) {
  // The parser keeps references to these fields after this function returns; the callback's copy
  // of the pointer keeps them alive.
  auto options = std::make_shared<ReplayCommandOptions>();
  auto* command = app.add_subcommand("replay", "Analyse recorded play into CSV tables");
  command->footer(
      "Runs an analysis script over a play log in a Lua runtime of its own and writes its\n"
      "tables into the output folder: BehaviourData.csv, LogShuffleData.csv, LogRecallData.csv\n"
      "and LogMagnetData.csv (a header line, then a row per line, \"\\r\\n\" line ends; a text\n"
      "cell holding a comma, a quote or a line break is quoted with its quotes doubled). The\n"
      "script runs with `target` as the analyser: target:GetReplayData() returns the log's\n"
      "lines (without empty lines and the caption line \"log\"), ReplayManager.LogRecallData()\n"
      "and the other row records are filled and passed in lists to target:AddRowToReacallTable\n"
      "and its siblings, each of which rewrites its file. require(\"ReplayBlock\") gives the\n"
      "--block module; require(\"a.b\") the file Assets/LuaScripts/a/b.lua.txt of the content\n"
      "folder. The script runs in the sandbox of the game's scripts; the only folder it may\n"
      "open files in is the output folder. The log goes to stderr, with a line per thousand\n"
      "play-log lines read. SIGINT and SIGTERM stop the script; the rows it added are kept.\n"
      "Exit codes: 0 when the script ran to its end and every file was written, 1 when an\n"
      "input cannot be used (a missing script, log, block module or content folder, an output\n"
      "folder that cannot be written) or a file cannot be written, 3 when the script failed\n"
      "(the files then hold the rows it added before the failure).");
  command->add_option("--script", options->script, "analysis script (Lua text)")->required();
  command->add_option("--block", options->block,
                      "the module require(\"ReplayBlock\") loads (Lua text); none by default");
  command->add_option("--log", options->log, "play log: a text file of one event per line")
      ->required();
  command->add_option("--out", options->out, "output folder for the CSV files (made if missing)")
      ->required();
  command->add_option("--content", options->content,
                      "content source folder the script's modules are read from (module a.b is "
                      "Assets/LuaScripts/a/b.lua.txt there); default: the script's folder");
  // The upper bound is 1 << 20 = 1,048,576 MiB, or 1 TiB. The range starts at 1, so zero does not
  // mean "no limit" here as it does for --script-timeout.
  command
      ->add_option("--lua-memory", options->luaMemory,
                   "MiB the analysis runtime may hold; a script allocation beyond it fails with "
                   "a script error")
      ->capture_default_str()
      ->check(WholeNumber(1, std::int64_t{1} << 20));
  command
      ->add_option("--script-timeout", options->scriptTimeout,
                   "seconds the analysis script may run before it is stopped with a script "
                   "error (0: no limit)")
      ->capture_default_str()
      ->check(SecondsValidator());
  // `chosen` is captured by reference and must outlive parsing. The inner lambda holds its own
  // share of the options, so the action stays valid after the parser is destroyed.
  command->callback([&chosen, options] { chosen = [options] { return RunReplay(*options); }; });
}

}  // namespace pilewise_cli
