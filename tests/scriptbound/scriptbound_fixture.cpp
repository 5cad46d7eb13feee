/*
 * Builds the surroundings for component tests: a Lua runtime, an engine, and the process-wide
 * component services redirected to both. The constructor installs lambdas that read the fixture's
 * own maps and lists, and the destructor puts the defaults back. Helper methods turn Lua globals
 * and log entries into plain strings for matchers.
 */
#include "scriptbound_fixture.hpp"

#include <lua.hpp>

#include <cstdint>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/table.hpp"
#include "scriptbound/script_values.hpp"

namespace scriptbound_testing {

// Walks the registry table with lua_next, which takes the previous key from the stack and pushes
// the next key and value; the leading nil starts the walk.
int RegistryReferences(const lua::Runtime& runtime) {
  lua_State* L = runtime.state();
  const int top = lua_gettop(L);
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
    // Reference slots are integer keys past the predefined ones; free slots hold numbers.
    if (lua_isinteger(L, -2) != 0 && lua_tointeger(L, -2) > LUA_RIDX_LAST &&
        lua_type(L, -1) != LUA_TNUMBER) {
      ++count;
    }
    // Pops the value only, since the key must stay on the stack for the next lua_next call.
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  return count;
}

ScriptboundTest::ScriptboundTest() : runtime(std::make_unique<lua::Runtime>(BindingSurface())) {
  RegisterCoreComponents(engine.components());
  auto& services = ScriptBoundServices::Current();
  // These lambdas capture `this`, so they are valid only while the fixture lives.
  services.runtime = [this]() -> lua::Runtime* { return runtime.get(); };
  services.loadLua = [this](std::string& path) -> std::optional<std::string> {
    const auto found = scripts.find(path);
    if (found == scripts.end()) return std::nullopt;
    return found->second;
  };
  services.releasePrefab = [this](const std::string& address) { released.push_back(address); };
  // Bound up front, so that counts of references see only what the components hold.
  runtime->registry().BindAll();
  // The scripts append with `Journal[#Journal + 1]`, so the table has to exist before the first
  // hook runs.
  runtime->DoString("Journal = {}", "journal");
}

// Runs before the members are destroyed, in reverse order: runtime first, then engine. Components
// that go with the engine therefore find the default services and not lambdas into a dying
// fixture.
ScriptboundTest::~ScriptboundTest() {
  ScriptBoundServices::Current() = ScriptBoundServices::Defaults();
}

engine::GameObject& ScriptboundTest::Instantiate(const nlohmann::json& document) {
  return engine.Instantiate(document);
}

void ScriptboundTest::Frames(int count, double deltaTime) {
  for (int i = 0; i < count; ++i) engine.Step(deltaTime);
}

// The name is pasted into a chunk as source text, so it must be a valid Lua expression. tostring
// lets numbers and booleans come back as text too.
std::string ScriptboundTest::Global(const std::string& name) {
  const lua::Value value = runtime->GetGlobal(name);
  return value.IsNil() ? std::string()
                       : runtime->DoString("return tostring(" + name + ")", "g")[0].AsString();
}

lua::Value ScriptboundTest::Handle(engine::Behaviour& component) {
  return script_values::ComponentValue(*runtime, component);
}

std::vector<std::string> ScriptboundTest::Errors() const {
  std::vector<std::string> errors;
  for (const auto& entry : log.entries()) {
    // Entries of other types are skipped, so a test that expects no errors is not upset by
    // warnings or plain messages.
    if (entry.type == engine::LogType::Error) errors.push_back(entry.message);
  }
  return errors;
}

std::vector<std::string> ScriptboundTest::Journal() const {
  std::vector<std::string> lines;
  const lua::Table journal = runtime->GetGlobal("Journal").AsTable();
  for (std::int64_t i = 1; i <= journal.Length(); ++i) lines.push_back(journal.Get(i).AsString());
  return lines;
}

std::string JournalScript(const std::string& name) {
  std::string script = "local M = {}\n";
  // JournalScript("a") gives lines such as `M["awake"] = function(self) Journal[#Journal + 1] =
  // "a.awake" end`.
  for (const char* hook :
       {"awake", "enable", "start", "update", "disable", "__destroy", "destroy", "dismiss"}) {
    script += std::string("M[\"") + hook + "\"] = function(self) Journal[#Journal + 1] = \"" +
              name + "." + hook + "\" end\n";
  }
  return script + "return M\n";
}

}  // namespace scriptbound_testing
