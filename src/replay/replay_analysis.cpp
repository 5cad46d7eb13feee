/*
 * Runs an analysis script over a play log and writes four result tables as CSV files. The input
 * paths and the output folder are checked first, and a failed check throws ReplayInputError; after
 * that, a script that fails or a table that cannot be written is reported in the result. The
 * script runs inside an engine made for this call, when the object holding the ReplayManager is
 * switched on. The manager's text asset source is shared static state, swapped for the run and put
 * back afterwards.
 */
#include "replay/replay_analysis.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>
#include <system_error>
#include <utility>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "replay/folder_text_assets.hpp"
#include "replay/replay_csv_file.hpp"
#include "replay/replay_manager.hpp"

namespace {

// Scripts are text; this is far past any analysis script and module.
constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t{16} << 20;

// Reads a whole file as bytes, line ends untouched; `what` names its role in the error message. An
// empty file gives an empty string.
std::string ReadScript(const std::filesystem::path& file, const char* what) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw ReplayInputError(fmt::format("the {} {} is not a file{}", what, file.string(),
                                       error ? ": " + error.message() : ""));
  }
  const auto size = std::filesystem::file_size(file, error);
  // A failed file_size returns the largest uintmax_t, so the message asks about the error before
  // the size. Exactly 16777216 bytes still pass; one more is refused.
  if (error || size > kMaxScriptBytes) {
    throw ReplayInputError(
        fmt::format("the {} {} is {}", what, file.string(),
                    error ? "unreadable: " + error.message() : "larger than 16 MiB"));
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // A file that shrank since it was measured ends the read early and is refused, not padded with
  // zero bytes.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    throw ReplayInputError(fmt::format("the {} {} cannot be read", what, file.string()));
  }
  return text;
}

// Made here and written to before the script runs, so that a folder that cannot take the files
// says so at once rather than after the analysis.
void PrepareOutput(const std::filesystem::path& out) {
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    throw ReplayInputError(
        fmt::format("the output folder {} cannot be made: {}", out.string(), error.message()));
  }
  // The process id keeps runs that share a folder from removing each other's probe.
  const auto probe = out / fmt::format(".pilewise-replay-probe{}", ::getpid());
  // The stream is a temporary, closed at the end of this statement, before the probe is removed.
  const bool writable = static_cast<bool>(std::ofstream(probe));
  std::filesystem::remove(probe, error);
  if (!writable) {
    throw ReplayInputError(fmt::format("the output folder {} cannot be written", out.string()));
  }
}

// Keeps the last exception the engine logs: a failure of the creation handler, which runs the
// script, reaches the log and nothing else.
class LastException {
 public:
  LastException()
      : id_(engine::Log::AddListener([this](const engine::LogEntry& entry) {
          if (entry.type == engine::LogType::Exception) message_ = entry.message;
        })) {}
  ~LastException() { engine::Log::RemoveListener(id_); }
  // The listener holds this object's address and the destructor removes its id, so a copy would
  // remove the same id a second time.
  LastException(const LastException&) = delete;
  LastException& operator=(const LastException&) = delete;

  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
  engine::Log::ListenerId id_;
};

}  // namespace

ReplayAnalysisResult RunReplayAnalysis(const ReplayAnalysisOptions& options) {
  std::string script = ReadScript(options.script, "analysis script");
  std::optional<std::string> block;
  if (options.block) block = ReadScript(*options.block, "block module");
  std::error_code error;
  if (!std::filesystem::is_regular_file(options.log, error)) {
    throw ReplayInputError(fmt::format("the play log {} is not a file", options.log.string()));
  }
  if (!options.content.empty()) {
    if (!std::filesystem::exists(options.content, error)) {
      throw ReplayInputError(
          fmt::format("the content folder {} does not exist", options.content.string()));
    }
    if (!std::filesystem::is_directory(options.content, error)) {
      throw ReplayInputError(
          fmt::format("the content folder {} is not a folder", options.content.string()));
    }
  }
  PrepareOutput(options.out);

  const ReplayManager::TextAssetSource previousAssets = std::exchange(
      ReplayManager::textAssets,
      FolderTextAssets(options.content.empty() ? options.script.parent_path() : options.content));
  // Its destructor puts the old source back on every way out, exceptions included.
  struct RestoreAssets {
    const ReplayManager::TextAssetSource& previous;
    ~RestoreAssets() { ReplayManager::textAssets = previous; }
  } restoreAssets{previousAssets};

  // Declared before the engine, so it is destroyed after it and listens throughout the engine's
  // life.
  LastException lastException;
  engine::Engine engine;
  engine::GameObject& holder = engine.CreateGameObject("ReplayManager");
  // Inactive while its settings go in: the component's creation runs the script.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<ReplayManager>();
  manager.script = std::move(script);
  manager.scriptPath = options.script.string();
  manager.blockScript = std::move(block);
  if (options.block) manager.blockScriptPath = options.block->string();
  manager.outputFolder = options.out;
  manager.replayLogPath = options.log;
  manager.runtimeOptions.dataFolder = options.out;
  manager.runtimeOptions.dataFolderName = "output folder";
  manager.runtimeOptions.memoryLimit = options.luaMemoryMiB * lua::RuntimeOptions::kMiB;
  manager.runtimeOptions.callTimeoutSeconds = options.scriptTimeoutSeconds;
  manager.logProgress = options.progress;
  manager.bindings = options.bindings;
  holder.SetActive(true);

  ReplayAnalysisResult result;
  // A failing script does not throw out of SetActive; it shows here as an unfinished analysis,
  // with the reason taken from the log.
  result.finished = manager.AnalysisFinished();
  if (!result.finished) {
    result.failure = lastException.message().empty() ? "the analysis runtime could not be made"
                                                     : lastException.message();
  }
  const std::pair<const ReplayTable*, const char*> tables[] = {
      {&manager.behavioralDataTable, ReplayManager::kBehaviourFile},
      {&manager.logShuffleDataTable, ReplayManager::kShuffleFile},
      {&manager.logRecallDataTable, ReplayManager::kRecallFile},
      {&manager.logMagnetDataTable, ReplayManager::kMagnetFile},
  };
  // The tables are written even after a failed analysis, with whatever rows they hold.
  for (const auto& [table, name] : tables) {
    ReplayAnalysisResult::File file{options.out / name, table->RowCount(), {}};
    try {
      WriteCsvFile(*table, file.path);
    } catch (const std::exception& failure) {
      // One file that fails does not stop the rest; its entry keeps the row count and gains the
      // error.
      file.error = failure.what();
    }
    result.files.push_back(std::move(file));
  }
  // Failed rows are counted here, not written to a file.
  result.failedRows = manager.failedDataTable.RowCount();
  return result;
}
