/*
 * Checks how analysis scripts load modules and read the play log. A required name goes through
 * CustomLoader, which turns it into a text asset address or answers ReplayBlock from blockScript,
 * and logs an error when it finds nothing. The analysis runs inside Create, so the assets and log
 * text it needs are set up before that call, and results are read afterwards from scriptEnv, the
 * log or the manager.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "replay_fixture.hpp"

namespace {

using replay_testing::ReplayManagerTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST_F(ReplayManagerTest, AModuleNameBecomesItsAddressInTheScriptsFolder) {
  assets["Assets/LuaScripts/ui/panel.lua.txt"] = "return { name = 'panel' }";
  // Dots become slashes between the folder prefix and the .lua.txt suffix, so ui.panel ends as
  // ui/panel.lua.txt.
  ReplayManager& manager = Create("Panel = require('ui.panel').name");
  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_EQ(manager.scriptEnv.Get("Panel").AsString(), "panel");
  EXPECT_THAT(asked, ElementsAre("Assets/LuaScripts/ui/panel.lua.txt"));
}

TEST_F(ReplayManagerTest, ReplayBlockIsTheBlockScriptWithoutAnyLoad) {
  ReplayManager& manager =
      Create("Block = require('ReplayBlock').kind", "return { kind = 'block' }");
  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_EQ(manager.scriptEnv.Get("Block").AsString(), "block");
  EXPECT_THAT(asked, IsEmpty());
}

TEST_F(ReplayManagerTest, TheLoaderRewritesTheNameItIsGiven) {
  assets["Assets/LuaScripts/a/b/c.lua.txt"] = "return 1";
  ReplayManager& manager = Create("");
  // The argument goes in and out: the loader overwrites it with the address, so it has to be a
  // variable and not a literal.
  std::string name = "a.b.c";
  EXPECT_EQ(manager.CustomLoader(name), "return 1");
  EXPECT_EQ(name, "Assets/LuaScripts/a/b/c.lua.txt");
  name = "ReplayBlock";
  manager.blockScript = "return 2";
  EXPECT_EQ(manager.CustomLoader(name), "return 2");
  EXPECT_EQ(name, "ReplayBlock");
  // Lua gets the rewritten name as a second result, here after a nil because no asset has that
  // address.
  const auto results = Script(manager, "return target:CustomLoader('x.y')");
  ASSERT_EQ(results.size(), 2U);
  EXPECT_TRUE(results[0].IsNil());
  EXPECT_EQ(results[1].AsString(), "Assets/LuaScripts/x/y.lua.txt");
}

TEST_F(ReplayManagerTest, AMissingModuleIsLoggedAndReportedToTheScript) {
  ReplayManager& manager = Create(R"(
    local ok, message = pcall(require, "no.such")
    Missing = message
    local okBlock, blockMessage = pcall(require, "ReplayBlock")
    MissingBlock = blockMessage
  )");
  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_EQ(
      log.Count(engine::LogType::Error, "CustomLoader Null:Assets/LuaScripts/no/such.lua.txt"), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "CustomLoader Null:ReplayBlock"), 1);
  EXPECT_THAT(manager.scriptEnv.Get("Missing").AsString(), HasSubstr("no.such"));
  EXPECT_THAT(manager.scriptEnv.Get("MissingBlock").AsString(), HasSubstr("ReplayBlock"));
}

TEST_F(ReplayManagerTest, AModulesErrorsNameItsAddress) {
  // No expression follows the equals sign, so the module fails to compile and the message can only
  // name it by its chunk name.
  assets["Assets/LuaScripts/bad.lua.txt"] = "local x = \nreturn x +";
  ReplayManager& manager = Create("local ok, message = pcall(require, 'bad'); Message = message");
  EXPECT_THAT(manager.scriptEnv.Get("Message").AsString(),
              HasSubstr("Assets/LuaScripts/bad.lua.txt"));
}

TEST_F(ReplayManagerTest, WithoutAContentSystemOnlyTheBlockLoads) {
  ReplayManager::textAssets = nullptr;
  ReplayManager& manager = Create("local ok = pcall(require, 'ui.panel'); Loaded = ok");
  EXPECT_FALSE(manager.scriptEnv.Get("Loaded").AsBoolean());
  EXPECT_EQ(
      log.Count(engine::LogType::Error, "CustomLoader Null:Assets/LuaScripts/ui/panel.lua.txt"), 1);
}

TEST_F(ReplayManagerTest, GetReplayDataSkipsTheCaptionAndEmptyLines) {
  WriteLog("log\n\na,b\n");
  ReplayManager& manager = Create("Lines = target:GetReplayData()");
  ASSERT_TRUE(manager.AnalysisFinished());
  const lua::Table lines = manager.scriptEnv.Get("Lines").AsTable();
  EXPECT_EQ(lines.Length(), 1);
  EXPECT_EQ(lines.Get(1).AsString(), "a,b");
  EXPECT_THAT(manager.GetReplayData(), ElementsAre("a,b"));
}

TEST_F(ReplayManagerTest, AMissingPlayLogGivesAnInfoLineAndNoLines) {
  ReplayManager& manager = Create("Count = #target:GetReplayData()");
  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_EQ(manager.scriptEnv.Get("Count").AsInteger(), 0);
  const std::string line = (folder / "log.csv").string() + " doesn't exist.";
  EXPECT_THAT(log.messages(), Contains(line));
  EXPECT_EQ(log.Count(engine::LogType::Info, line), 1);
}

TEST_F(ReplayManagerTest, APlayLogThatIsNotTextFailsTheScriptThatReadsIt) {
  WriteLog(std::string("log\n\x89PNG\r\n\x1a\n\0\0", 14));
  ReplayManager& manager = Create("target:GetReplayData()");
  EXPECT_FALSE(manager.AnalysisFinished());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("line 4 is not text (byte 1 is a zero byte)")));
}

TEST_F(ReplayManagerTest, ProgressIsToldWhileThePlayLogIsRead) {
  std::string text = "log\n";
  // 1500 entries pass 1000 once and stop short of 2000, so one call with 1000 is expected and none
  // at the end.
  for (int i = 0; i < 1500; ++i) text += "e\n";
  WriteLog(text);
  ReplayManager& manager = Create("");
  std::vector<std::size_t> told;
  manager.logProgress = [&](std::size_t lines) { told.push_back(lines); };
  EXPECT_EQ(manager.GetReplayData().size(), 1500U);
  EXPECT_THAT(told, ElementsAre(1000U));
}

}  // namespace
