/*
 * Exposes the replay analyser and its row records to Lua, and turns what scripts pass in into C++
 * arguments. Calls that need no conversion go straight to ReplayManager's members, while the
 * others pass through small lambdas. A list of rows takes the longest path: the lambda has
 * RecordsOf check the Lua table and collect pointers to its records, and the manager then appends
 * those to the matching table. ScriptHandle supplies the object through which the analysis script
 * reaches these methods.
 */
#include <lua.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/data_path.hpp"
#include "platform/lua/runtime_handle.hpp"
#include "platform/lua/stack.hpp"
#include "platform/lua/stack_guard.hpp"
#include "replay/replay_lua.hpp"
#include "replay/replay_manager.hpp"

namespace {

// The record's own Fields() list drives the binding, and ColumnsOf builds the table captions from
// the same list, so a field added there appears under one name in scripts and in the CSV header.
// Exactly one of the two member pointers is set, so a field without a text member is an integer.
template <class Record>
void BindRecord(lua::Registry& registry, std::string_view name) {
  lua::ClassBinding<Record> binding(registry, name);
  binding.template Constructor<>();
  for (const auto& field : Record::Fields()) {
    if (field.text != nullptr) {
      binding.Field(field.name, field.text);
    } else {
      binding.Field(field.name, field.number);
    }
  }
}

// A script passes its records as a list (a table of them from index 1 on). Every item is checked
// before any row is added, so a list with something else in it adds nothing; the records stay
// where they are (no script runs until the rows are in, so nothing can collect them).
template <class Record>
std::vector<const Record*> RecordsOf(const lua::Table& list, const char* operation) {
  lua_State* L = list.state();
  if (L == nullptr) {
    throw lua::Error(std::string(operation) + " needs a list of records, got nil");
  }
  // The list stays on the stack until the function ends; this guard takes it off on a normal
  // return and on a throw alike.
  const lua::StackRestore restore(L);
  // Two slots are enough: one for the list, one for the item being read.
  if (lua_checkstack(L, 2) == 0) throw lua::Error("stack overflow (reading a list of records)");
  list.Push(L);
  // The raw length and raw reads bypass metamethods, so no script code runs while the pointers are
  // gathered. An empty table gives a count of 0: no row is added, yet the four operations that
  // write a file still rewrite it.
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  std::vector<const Record*> records;
  records.reserve(static_cast<std::size_t>(count));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    try {
      records.push_back(&lua::Read<const Record&>(L, -1));
    } catch (const lua::ArgumentError& error) {
      // The number is the script's own index, counted from 1: a wrong second entry is reported as
      // item 2.
      throw lua::Error(std::string(operation) + ": item " + std::to_string(i) +
                       " of the list: " + error.expected);
    }
    // Brings the list back to the top, where the next read expects it at -1.
    lua_pop(L, 1);
  }
  return records;
}

}  // namespace

// The tables stay with the host: scripts add rows and never read them back. A path given to
// CreateCSVWithCommaByDataTableAndFilePath is the script's, so it resolves in the runtime's data
// folder and may not leave it.
void RegisterReplayManager(lua::Registry& registry) {
  using Manager = ReplayManager;
  lua::ClassBinding<Manager, engine::Behaviour>(registry, "ReplayManager")
      .Method("GetLuaEnv",
              [](Manager& manager) -> std::optional<lua::RuntimeHandle> {
                // There is no runtime before the first successful InitLuaEnv or after ClearLuaEnv;
                // the empty optional stands for that.
                if (const lua::Runtime* env = manager.GetLuaEnv()) return lua::RuntimeHandle(*env);
                return std::nullopt;
              })
      .Method("ClearLuaEnv", &Manager::ClearLuaEnv)
      .Method("InitLuaEnv", &Manager::InitLuaEnv)
      .Method("CustomLoader", &Manager::CustomLoader)
      .Method("GetReplayData",
              [](Manager& manager) { return lua::TableOf<std::string>{manager.GetReplayData()}; })
      .Method("CreateCSVWithCommaByDataTableAndFilePath",
              [](Manager& manager, const ReplayTable& dt, const std::string& FilePath) {
                // The base folder is the one InitLuaEnv recorded for the current runtime, not
                // OutputFolder(), where the AddRowTo calls write.
                Manager::CreateCSVWithCommaByDataTableAndFilePath(
                    dt, lua::ResolveDataPath(manager.ScriptFileFolder(), FilePath,
                                             "CreateCSVWithCommaByDataTableAndFilePath",
                                             manager.runtimeOptions.dataFolderName));
              })
      .Method("SetTableColums", &Manager::SetTableColums)
      .Method("AddRowToReacallTable",
              [](Manager& manager, lua::Table rds) {
                // RecordsOf finishes before the manager is called, so a rejected list changes
                // neither the table nor its file. The temporary vector lives until the call
                // returns.
                manager.AddRowToReacallTable(
                    RecordsOf<Manager::LogRecallData>(rds, "AddRowToReacallTable"));
              })
      .Method("AddRowToShuffleTable",
              [](Manager& manager, lua::Table sds) {
                manager.AddRowToShuffleTable(
                    RecordsOf<Manager::LogShuffleData>(sds, "AddRowToShuffleTable"));
              })
      .Method("AddRowToMagnetTable",
              [](Manager& manager, lua::Table mds) {
                manager.AddRowToMagnetTable(
                    RecordsOf<Manager::LogMagnetData>(mds, "AddRowToMagnetTable"));
              })
      .Method("AddRowToBehavioralTable",
              [](Manager& manager, lua::Table bds) {
                manager.AddRowToBehavioralTable(
                    RecordsOf<Manager::BehavioralData>(bds, "AddRowToBehavioralTable"));
              })
      .Method(
          "AddRowToFailedTable",
          [](Manager& manager, lua::Table fds) {
            manager.AddRowToFailedTable(RecordsOf<Manager::FailedData>(fds, "AddRowToFailedTable"));
          })
      .Field("script", &Manager::script)
      .Field("scriptPath", &Manager::scriptPath)
      .Field("blockScript", &Manager::blockScript)
      .Field("blockScriptPath", &Manager::blockScriptPath);
  BindRecord<Manager::BehavioralData>(registry, "ReplayManager.BehavioralData");
  BindRecord<Manager::FailedData>(registry, "ReplayManager.FailedData");
  BindRecord<Manager::LogRecallData>(registry, "ReplayManager.LogRecallData");
  BindRecord<Manager::LogShuffleData>(registry, "ReplayManager.LogShuffleData");
  BindRecord<Manager::LogMagnetData>(registry, "ReplayManager.LogMagnetData");
}

// A Lua value belongs to one state, so InitLuaEnv asks for a new handle for each runtime it makes,
// before the script starts.
lua::Value ScriptHandle(lua::Runtime& runtime, ReplayManager& manager) {
  return lua::ObjectValue(runtime.state(), &manager);
}
