#include "replay/replay_manager.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include "core/xlua_manager.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"
#include "platform/lua/data_path.hpp"
#include "platform/lua/private_environment.hpp"
#include "replay/replay_csv_file.hpp"
#include "replay/replay_lua.hpp"
#include "replay/replay_rows.hpp"

using engine::Log;

const std::string ReplayManager::luaScriptsFolder = "Assets/LuaScripts/";
ReplayManager::TextAssetSource ReplayManager::textAssets;

namespace {

std::filesystem::path PackagedReplayFolder() {
  return std::filesystem::path(engine::Device::Current().streamingAssetsPath) / "Replay";
}

// Maps a module name to its asset address: "ui.panel" becomes
// "Assets/LuaScripts/ui/panel.lua.txt".
std::string ModuleAddress(std::string name) {
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  return ReplayManager::luaScriptsFolder + name + ".lua.txt";
}

// In the game the modules are the game's own, in the script bundle its script host opened: a
// read from that bundle ends at once, as a require needs, where every load of the content system
// ends on a later frame. The host's own missing-script lines are not written here; the loader
// writes its own.
std::optional<std::string> GameScriptText(std::string_view address) {
  const XLuaManager* host = XLuaManager::FindInstance();
  if (host == nullptr || !host->Lua_Bundle) return std::nullopt;
  return host->Lua_Bundle->LoadText(address);
}

}  // namespace

void ReplayManager::Awake() {
  // The columns must exist first, since the script started by the next call already adds rows.
  SetTableColums();
  InitLuaEnv();
}

std::filesystem::path ReplayManager::OutputFolder() const {
  return outputFolder.empty() ? PackagedReplayFolder() : outputFolder;
}

std::filesystem::path ReplayManager::ReplayLogPath() const {
  return replayLogPath.empty() ? PackagedReplayFolder() / kLogFile : replayLogPath;
}

void ReplayManager::SetTableColums() {
  if (!behavioralDataTable.Columns().empty()) {
    throw std::logic_error(
        "SetTableColums: the columns already belong to the tables this ReplayManager made");
  }
  const auto recall = ColumnsOf<LogRecallData>();
  // All five tables are built as locals before any member changes, so an exception while building
  // leaves the members without columns and the guard above still lets a later call through.
  ReplayTable behavioural(ColumnsOf<BehavioralData>());
  ReplayTable failed(ColumnsOf<FailedData>());
  ReplayTable shuffle(recall);
  ReplayTable recalls(recall);
  ReplayTable magnet(ColumnsOf<LogMagnetData>());
  behavioralDataTable = std::move(behavioural);
  failedDataTable = std::move(failed);
  logShuffleDataTable = std::move(shuffle);
  logRecallDataTable = std::move(recalls);
  logMagnetDataTable = std::move(magnet);
}

// The analysis script runs inside InitLuaEnv; were it to ask for a runtime of its own there,
// each new runtime would run the script again inside the last, without end.
void ReplayManager::InitLuaEnv() {
  if (initializing_) {
    throw std::logic_error(
        "InitLuaEnv cannot be called while the analysis script of the runtime it is creating "
        "runs");
  }
  initializing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{initializing_};
  analysisFinished_ = false;

  lua::RuntimeOptions options = runtimeOptions;
  if (options.dataFolder.empty()) {
    options.dataFolder = lua::ScriptDataFolder(engine::Device::Current().persistentDataPath);
  }
  const std::filesystem::path folder = options.dataFolder;
  std::unique_ptr<lua::Runtime> made;
  try {
    made = std::make_unique<lua::Runtime>(std::move(options),
                                          bindings.empty() ? XLuaManager::bindings : bindings);
    made->AddLoader([this](std::string& name) { return CustomLoader(name); });
  } catch (const std::exception& error) {
    Log::Error(fmt::format("the replay runtime could not be made: {}", error.what()));
    Log::Info("InitLuaEnv null!!!");
    return;
  }
  if (luaEnv_) earlierEnvs_.push_back(std::move(luaEnv_));
  luaEnv_ = std::move(made);
  scriptFileFolder_ = folder;

  lua::Runtime& env = *luaEnv_;
  scriptEnv = lua::NewPrivateEnvironment(env, ScriptHandle(env, *this));
  if (!script) {
    throw std::runtime_error("ReplayManager.script is not set: there is no analysis script to run");
  }
  // Errors then point at the file the analyst wrote; an analyser of a scene has no path.
  env.DoString(*script, scriptPath.empty() ? std::string(kScriptChunkName) : scriptPath, scriptEnv);
  analysisFinished_ = true;
}

// Drops the current runtime only; those in earlierEnvs_ stay. Update does nothing until InitLuaEnv
// makes a new one.
void ReplayManager::ClearLuaEnv() {
  analysisFinished_ = false;
  if (luaEnv_) luaEnv_->Dispose();
  luaEnv_.reset();
}

std::optional<std::string> ReplayManager::CustomLoader(std::string& filepath) {
  // The block module comes from its own setting and never from the asset source, and its name is
  // left as it was.
  if (filepath == kBlockModuleName) {
    if (blockScript) return blockScript;
    Log::Error(std::string("CustomLoader Null:") + kBlockModuleName);
    return std::nullopt;
  }
  // The name is changed in place, so the caller gets the full asset address back, also when no
  // text is found.
  filepath = ModuleAddress(std::move(filepath));
  const std::optional<std::string> text =
      textAssets ? textAssets(filepath) : GameScriptText(filepath);
  if (!text) Log::Error("CustomLoader Null:" + filepath);
  return text;
}

// The whole file is written again on each call, so it holds every row added so far even if the
// script fails later. The rows go into the table first and stay there if the write throws. The
// recall, shuffle and magnet methods work the same way.
void ReplayManager::AddRowToBehavioralTable(RecordList<BehavioralData> bds) {
  AppendRecords(behavioralDataTable, bds);
  CreateCSVWithCommaByDataTableAndFilePath(behavioralDataTable, OutputFolder() / kBehaviourFile);
}

void ReplayManager::AddRowToReacallTable(RecordList<LogRecallData> rds) {
  AppendRecords(logRecallDataTable, rds);
  CreateCSVWithCommaByDataTableAndFilePath(logRecallDataTable, OutputFolder() / kRecallFile);
}

void ReplayManager::AddRowToShuffleTable(RecordList<LogShuffleData> sds) {
  AppendRecords(logShuffleDataTable, sds);
  CreateCSVWithCommaByDataTableAndFilePath(logShuffleDataTable, OutputFolder() / kShuffleFile);
}

void ReplayManager::AddRowToMagnetTable(RecordList<LogMagnetData> mds) {
  AppendRecords(logMagnetDataTable, mds);
  CreateCSVWithCommaByDataTableAndFilePath(logMagnetDataTable, OutputFolder() / kMagnetFile);
}

// Unlike the other tables, this one is kept in memory only.
void ReplayManager::AddRowToFailedTable(RecordList<FailedData> fds) {
  AppendRecords(failedDataTable, fds);
}

void ReplayManager::CreateCSVWithCommaByDataTableAndFilePath(
    const ReplayTable& dt, const std::filesystem::path& FilePath) {
  WriteCsvFile(dt, FilePath);
}

std::vector<std::string> ReplayManager::GetReplayData() {
  const std::filesystem::path path = ReplayLogPath();
  std::error_code error;
  // A path that cannot be looked at (a folder on the way without permission) is not missing:
  // reading it says why.
  if (!std::filesystem::exists(path, error) && !error) {
    // A missing log counts as one without events, while an unreadable or malformed one makes
    // PlayLog::Read throw.
    Log::Info(path.string() + " doesn't exist.");
    return {};
  }
  return PlayLog::Read(path, logProgress);
}

void ReplayManager::Update() {
  if (!luaEnv_) return;
  try {
    luaEnv_->Tick();
  } catch (const std::exception& error) {
    // Logged and not passed on, so a failing tick does not stop the next frame's.
    Log::Error(fmt::format("LuaEnv.Tick Error:{0}", error.what()));
  }
}

void ReplayManager::OnDestroy() {
  MonoSingleton<ReplayManager>::OnDestroy();
  analysisFinished_ = false;
  // Moved aside, not disposed of, so the runtime lives on in earlierEnvs_ while Update finds none
  // to tick.
  if (luaEnv_) earlierEnvs_.push_back(std::move(luaEnv_));
}
