/*
 * Points the replay manager's static text asset lookup at a map held by the test, so scripts load
 * without a content system. Create configures an analyser in the test's folder and starts it;
 * Script and ErrorOf then run more Lua in that analysis script's environment. Assets and log text
 * that the analysis reads must be in place before Create.
 */
#include "replay_fixture.hpp"

#include <lua.hpp>

#include <fstream>
#include <sstream>

#include "app/binding_surface.hpp"
#include "platform/engine/game_object.hpp"

namespace replay_testing {

ReplayManagerTest::ReplayManagerTest() {
  ReplayManager::textAssets = [this](std::string_view address) -> std::optional<std::string> {
    // Recorded before the lookup, so a miss is kept in asked too.
    asked.emplace_back(address);
    const auto found = assets.find(address);
    if (found == assets.end()) return std::nullopt;
    return found->second;
  };
}

// The callback captures this, so it must not outlive the fixture.
ReplayManagerTest::~ReplayManagerTest() { ReplayManager::textAssets = nullptr; }

void ReplayManagerTest::TearDown() {
  for (const auto& manager : made) {
    if (manager == nullptr || manager->GetLuaEnv() == nullptr) continue;
    if (lua_State* L = manager->GetLuaEnv()->state()) {
      EXPECT_EQ(lua_gettop(L), lua::Runtime::kReservedStack);
    }
  }
}

ReplayManager& ReplayManagerTest::Create(std::optional<std::string> script,
                                         std::optional<std::string> block) {
  engine::GameObject& holder = engine.CreateGameObject("Replay");
  // Kept inactive while its fields are set, because the analysis runs on activation; tests read
  // scriptEnv straight after Create.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<ReplayManager>();
  manager.script = std::move(script);
  manager.blockScript = std::move(block);
  manager.outputFolder = folder.path();
  manager.replayLogPath = folder / "log.csv";
  manager.runtimeOptions.dataFolder = folder.path();
  manager.bindings = BindingSurface();
  holder.SetActive(true);
  made.emplace_back(&manager);
  return manager;
}

std::vector<lua::Value> ReplayManagerTest::Script(ReplayManager& manager, const std::string& code) {
  return manager.GetLuaEnv()->DoString(code, "script", manager.scriptEnv);
}

std::string ReplayManagerTest::ErrorOf(ReplayManager& manager, const std::string& code) {
  try {
    Script(manager, code);
  } catch (const lua::Error& error) {
    return error.message();
  }
  return {};
}

std::string ReplayManagerTest::ReadOutput(const std::string& name) const {
  std::ifstream in(folder / name, std::ios::binary);
  std::ostringstream text;
  // A missing file gives an empty string, just as an empty one does.
  text << in.rdbuf();
  return text.str();
}

void ReplayManagerTest::WriteLog(const std::string& text) const {
  std::ofstream(folder / "log.csv", std::ios::binary) << text;
}

}  // namespace replay_testing
