/*
 * Runs a replay analyser inside a started game and checks where its scripts find their modules.
 * The game is started first with a packed rules module; the analyser then runs in a runtime of its
 * own and reads module text from its own source, if one is set, or else from the script bundle the
 * host holds open. Results are read from globals the analysis script leaves in the manager's
 * scriptEnv, and from the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/xlua_manager.hpp"
#include "platform/engine/game_object.hpp"
#include "replay/replay_manager.hpp"
#include "script_host_fixture.hpp"

namespace {

using core_testing::ScriptHostTest;
using engine::LogType;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";
// The module level.rules: its dots become folders under Assets/LuaScripts, and .lua.txt is added.
constexpr const char* kRules = "Assets/LuaScripts/level/rules.lua.txt";

// The game's global script takes the rules module and marks its copy of it.
constexpr const char* kRulesGlobal = R"(
  local rules = require("level.rules")
  rules.touchedByTheGame = true
  return {}, {}, {}
)";

// A replay analyser made in the running game, with no text source of its own.
class ReplayInGameTest : public ScriptHostTest {
 protected:
  // textAssets is static, so it is cleared before and after each test; a source left behind would
  // answer in the next one.
  ReplayInGameTest() { ReplayManager::textAssets = nullptr; }
  ~ReplayInGameTest() override { ReplayManager::textAssets = nullptr; }

  // Tray reaches the rules through a second module, so reading 7 proves that nested requires are
  // resolved too.
  void StartGameWithRules() {
    Pack({{kGlobal, kRulesGlobal},
          {kRules, "return { tray = require('level.tray').places }"},
          {"Assets/LuaScripts/level/tray.lua.txt", "return { places = 7 }"}});
    ASSERT_NE(StartGame(), nullptr);
    ASSERT_TRUE(Host()->ScriptSideStarted());
  }

  // The holder stays inactive while the component is added and filled in, because activation is
  // what runs the analysis: the tests find it finished right after this returns, without stepping
  // a frame. Every setting must therefore be in place before SetActive(true).
  ReplayManager& Analyse(const std::string& script) {
    engine::GameObject& holder = engine.CreateGameObject("Replay");
    holder.SetActive(false);
    auto& manager = holder.AddComponent<ReplayManager>();
    manager.script = script;
    manager.outputFolder = folder / "replay";
    manager.replayLogPath = folder / "replay" / "log.csv";
    manager.runtimeOptions.dataFolder = folder.path();
    holder.SetActive(true);
    return manager;
  }
};

TEST_F(ReplayInGameTest, TheAnalysisFindsTheGamesModulesInTheScriptBundleTheHostOpened) {
  StartGameWithRules();
  ReplayManager& manager = Analyse(R"(
    local rules = require("level.rules")
    Tray = rules.tray
    Touched = rules.touchedByTheGame
  )");

  ASSERT_TRUE(manager.AnalysisFinished());
  // Read as text from the bundle, so a module of its own in its own runtime (the module it
  // requires too), not the game's table.
  EXPECT_EQ(manager.scriptEnv.Get("Tray").AsInteger(), 7);
  // The game's copy has this field set to true; nil shows that the analyser loaded a fresh table.
  EXPECT_TRUE(manager.scriptEnv.Get("Touched").IsNil());
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("CustomLoader Null:"))));
}

TEST_F(ReplayInGameTest, AModuleTheBundleLacksIsLoggedOnceByTheAnalysersLoaderAlone) {
  StartGameWithRules();
  // The script copies pcall's two results into globals, since its locals could not be read from
  // here.
  ReplayManager& manager =
      Analyse("local ok, message = pcall(require, 'no.such') Found = ok Message = message");

  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_FALSE(manager.scriptEnv.Get("Found").AsBoolean());
  EXPECT_THAT(manager.scriptEnv.Get("Message").AsString(), HasSubstr("no.such"));
  const std::string address = "Assets/LuaScripts/no/such.lua.txt";
  EXPECT_EQ(log.Count(LogType::Error, "CustomLoader Null:" + address), 1);
  // The host's own loader would log under this other prefix; zero shows that the analyser did not
  // go through it.
  EXPECT_EQ(log.Count(LogType::Error, "LoadLua Null:" + address), 0);
}

TEST_F(ReplayInGameTest, OnceTheGameReleasedItsBundlesNoModuleLoads) {
  StartGameWithRules();
  // Releases the bundle while the host stays alive, so the analyser has a host to ask but no
  // bundle to read.
  XLuaManager::ClearAllResNoRegame();
  ASSERT_EQ(Host()->Lua_Bundle, nullptr);

  ReplayManager& manager = Analyse("Found = pcall(require, 'level.rules')");

  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_FALSE(manager.scriptEnv.Get("Found").AsBoolean());
  EXPECT_EQ(log.Count(LogType::Error, std::string("CustomLoader Null:") + kRules), 1);
  EXPECT_EQ(log.Count(LogType::Error, std::string("Lua_Bundle Null:") + kRules), 0);
}

TEST_F(ReplayInGameTest, ASourceOfTheAnalysersOwnComesBeforeTheGamesBundle) {
  StartGameWithRules();
  // Answers for the rules address only and returns nullopt for any other. The packed module gives
  // 7, so a Tray of 9 can come only from here.
  ReplayManager::textAssets = [](std::string_view address) -> std::optional<std::string> {
    if (address == kRules) return "return { tray = 9 }";
    return std::nullopt;
  };

  ReplayManager& manager = Analyse("Tray = require('level.rules').tray");

  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_EQ(manager.scriptEnv.Get("Tray").AsInteger(), 9);
}

}  // namespace
