#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mono_singleton.hpp"
#include "platform/lua/binding_index.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_options.hpp"
#include "platform/lua/table.hpp"
#include "replay/play_log.hpp"
#include "replay/record_list.hpp"
#include "replay/replay_records.hpp"
#include "replay/replay_table.hpp"

// The replay analyser: a Lua runtime of its own, apart from the game's, runs one analysis
// script over a recorded play log. The script reads the log (GetReplayData), fills five tables
// of per-event rows through the row records and has four of them written as CSV files; the
// failed-event table is filled but never written. Creation (Awake) makes the tables and runs the
// script, so `script` and the settings below are set before the component is created.
class ReplayManager : public MonoSingleton<ReplayManager>, public ReplayRecords {
 public:
  static constexpr const char* kScriptChunkName = "Assets/Replay/ReplayAnalyze.lua.txt";
  static constexpr const char* kBlockModuleName = "ReplayBlock";
  static constexpr const char* kBehaviourFile = "BehaviourData.csv";
  static constexpr const char* kShuffleFile = "LogShuffleData.csv";
  static constexpr const char* kRecallFile = "LogRecallData.csv";
  static constexpr const char* kMagnetFile = "LogMagnetData.csv";
  static constexpr const char* kLogFile = "log.csv";

  static const std::string luaScriptsFolder;

  // The text asset at an address; none when nothing is there. Module loading goes through it.
  // Process-wide, like the asset loader it stands for. Empty means the game's own scripts: the
  // script bundle the script host (XLuaManager::Lua_Bundle) has open, and nothing while there is
  // no host or no bundle, so that only "ReplayBlock" loads.
  using TextAssetSource = std::function<std::optional<std::string>(std::string_view address)>;
  static TextAssetSource textAssets;

  // --- The tables (made by SetTableColums)
  ReplayTable behavioralDataTable;
  ReplayTable failedDataTable;
  ReplayTable logShuffleDataTable;
  ReplayTable logRecallDataTable;
  ReplayTable logMagnetDataTable;

  // --- Scene settings and script-visible state. The two paths are kept for the scripts only.
  std::optional<std::string> script;
  std::string scriptPath;
  std::optional<std::string> blockScript;
  std::string blockScriptPath;
  lua::Table scriptEnv;

  // --- Host settings. A phone's packaged-content folder is read-only, so where the files go
  // and where the play log is read are settings; empty means the packaged-content folder's
  // "Replay" folder, and "Replay/log.csv" there.
  std::filesystem::path outputFolder;
  std::filesystem::path replayLogPath;
  // The limits of every runtime InitLuaEnv makes; without a data folder the runtime's is the
  // device's persistent data folder, as the game's is.
  lua::RuntimeOptions runtimeOptions;
  // The classes every runtime InitLuaEnv makes can bind: the application's binding list; empty
  // means the game's own (XLuaManager::bindings), for an analyser that runs inside the game.
  std::span<const lua::Binding> bindings;
  // Told how many play-log lines GetReplayData has read, after each thousand.
  PlayLog::Progress logProgress;

  // --- Operations (the script-visible ones are bound in replay_manager_lua.cpp)
  lua::Runtime* GetLuaEnv() const noexcept { return luaEnv_.get(); }
  // The last InitLuaEnv ran the analysis script to its end.
  bool AnalysisFinished() const noexcept { return analysisFinished_; }
  void InitLuaEnv();
  void ClearLuaEnv();
  // The module loader: "ReplayBlock" is blockScript; any other name a.b is rewritten to the
  // address luaScriptsFolder + "a/b.lua.txt" and read through textAssets. A bundle entry that is
  // corrupt or oversized throws, and the require fails with that error.
  std::optional<std::string> CustomLoader(std::string& filepath);
  // Throws std::logic_error once the tables have their columns, and leaves them as they are.
  void SetTableColums();
  // Each appends one row per record, in order, then (all but the failed table) rewrites the
  // table's file; a failed write throws and the rows stay in the table.
  void AddRowToBehavioralTable(RecordList<BehavioralData> bds);
  void AddRowToReacallTable(RecordList<LogRecallData> rds);
  void AddRowToShuffleTable(RecordList<LogShuffleData> sds);
  void AddRowToMagnetTable(RecordList<LogMagnetData> mds);
  void AddRowToFailedTable(RecordList<FailedData> fds);
  static void CreateCSVWithCommaByDataTableAndFilePath(const ReplayTable& dt,
                                                       const std::filesystem::path& FilePath);
  // The lines of the play log but empty ones and the caption "log"; none, with an info line,
  // when the file is missing. Throws PlayLogError for a log that is not text or too large.
  std::vector<std::string> GetReplayData();

  std::filesystem::path OutputFolder() const;
  std::filesystem::path ReplayLogPath() const;
  // The folder files of the script side live in: the data folder of the current runtime.
  const std::filesystem::path& ScriptFileFolder() const noexcept { return scriptFileFolder_; }

  // Its own creation handler: SetTableColums, then InitLuaEnv; it does not register itself
  // (the first Instance request finds it).
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<lua::Runtime> luaEnv_;
  // Runtimes a later InitLuaEnv replaced or the destruction forgot: never disposed while this
  // component lives, since scripts may still run in them; freed with it.
  std::vector<std::unique_ptr<lua::Runtime>> earlierEnvs_;
  std::filesystem::path scriptFileFolder_;
  bool initializing_ = false;
  bool analysisFinished_ = false;
};
