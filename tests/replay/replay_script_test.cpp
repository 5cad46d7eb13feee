/*
 * Follows the analysis script through its life: it runs during Create in an environment of its
 * own, sees the manager as target, fills records and hands them over in lists. The tests then look
 * at the tables, the log and scriptEnv from the C++ side, or run more code in the same environment
 * through Script and ErrorOf. The later tests cover replacing and clearing the Lua runtime,
 * finding the manager as a singleton, and the limits on the files a script may open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.hpp"
#include "replay_fixture.hpp"

namespace {

using replay_testing::ReplayManagerTest;
using ::testing::Contains;
using ::testing::HasSubstr;

TEST_F(ReplayManagerTest, TheScriptRunsInItsOwnEnvironmentWithTheAnalyserAsTarget) {
  ReplayManager& manager = Create(R"(
    Seen = { hasEnv = target:GetLuaEnv() ~= nil, block = target.blockScript }
    analysed = true
  )",
                                  "return 1");
  ASSERT_TRUE(manager.AnalysisFinished());
  ASSERT_NE(manager.GetLuaEnv(), nullptr);
  EXPECT_TRUE(manager.scriptEnv.Get("analysed").AsBoolean());
  // The script assigns without local, yet the value must land in scriptEnv alone, so that one
  // script cannot change what other code in the runtime sees as globals.
  EXPECT_TRUE(manager.GetLuaEnv()->GetGlobal("analysed").IsNil()) << "a write reached the globals";
  const lua::Table seen = manager.scriptEnv.Get("Seen").AsTable();
  EXPECT_TRUE(seen.Get("hasEnv").AsBoolean());
  EXPECT_EQ(seen.Get("block").AsString(), "return 1");
}

TEST_F(ReplayManagerTest, AScriptErrorIsLoggedUnderTheScriptsChunkNameAndTheRuntimeStays) {
  ReplayManager& manager = Create("local n = nil\nreturn n.field");
  EXPECT_FALSE(manager.AnalysisFinished());
  EXPECT_NE(manager.GetLuaEnv(), nullptr);
  // The chunk name stands in for a file name in Lua's message, and the 2 is the line where the nil
  // value is indexed.
  EXPECT_THAT(log.messages(), Contains(HasSubstr("Assets/Replay/ReplayAnalyze.lua.txt:2:")));
}

TEST_F(ReplayManagerTest, WithoutAScriptCreationStopsAfterMakingTheRuntime) {
  // No script is different from an empty one: it is logged as an exception, while an empty script
  // simply finishes. The runtime and the table columns are made before that point, so both are
  // there to check.
  ReplayManager& manager = Create(std::nullopt);
  EXPECT_FALSE(manager.AnalysisFinished());
  EXPECT_NE(manager.GetLuaEnv(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "script is not set"), 1);
  EXPECT_EQ(manager.logRecallDataTable.Columns().size(), 31U);
}

TEST_F(ReplayManagerTest, ScriptsFillRecordsAndAddThemInLists) {
  ReplayManager& manager = Create(R"(
    local rows = {}
    for i = 1, 2 do
      local r = ReplayManager.LogRecallData()
      r.userid = "u" .. i
      r.levelNum = 10 + i
      r.recallCardNum = -1
      rows[i] = r
    end
    target:AddRowToReacallTable(rows)
    local m = ReplayManager.LogMagnetData()
    m.removeCardCorrelation = 3
    target:AddRowToMagnetTable({ m, m })
    target:AddRowToFailedTable({ ReplayManager.FailedData() })
    target:AddRowToBehavioralTable({ ReplayManager.BehavioralData() })
    target:AddRowToShuffleTable({ ReplayManager.LogShuffleData() })
  )");
  ASSERT_TRUE(manager.AnalysisFinished());
  ASSERT_EQ(manager.logRecallDataTable.RowCount(), 2U);
  // The second record has "u2", no group, level 10 + 2 = 12, the default seed 0 and no version,
  // which gives "u2,,12,0,,". The first row would start with u1.
  EXPECT_THAT(manager.logRecallDataTable.Row(1), ::testing::StartsWith("u2,,12,0,,"));
  EXPECT_THAT(manager.logRecallDataTable.Row(1), ::testing::EndsWith(",-1"));
  // The list holds the same record twice and must give two rows, as rows are written from the
  // values and not kept as references.
  ASSERT_EQ(manager.logMagnetDataTable.RowCount(), 2U);
  // The 3 stands in the thirteenth cell, the place of removeCardCorrelation; unset texts are empty
  // while unset numbers are written as 0.
  EXPECT_EQ(manager.logMagnetDataTable.Row(1),
            ",,0,0,,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(manager.failedDataTable.RowCount(), 1U);
  EXPECT_EQ(manager.behavioralDataTable.RowCount(), 1U);
  EXPECT_EQ(manager.logShuffleDataTable.RowCount(), 1U);
  EXPECT_EQ(ReadOutput("LogRecallData.csv").substr(0, 7), "userid,");
}

TEST_F(ReplayManagerTest, RecordFieldsAreCheckedAndABadListAddsNothing) {
  ReplayManager& manager = Create("");
  // ErrorOf returns an empty string when nothing is raised, so a case that is wrongly accepted
  // fails the text check. 2^31 is 2147483648, one more than a 32-bit field can hold, and 1.5 has
  // no integer value. A shuffle record has no levelNum, so even a good number is refused there.
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"ReplayManager.LogRecallData().levelNum = 2^31", "out of range"},
      {"ReplayManager.LogRecallData().levelNum = 1.5", "integer"},
      {"ReplayManager.LogRecallData().userid = {}", "string"},
      {"ReplayManager.LogShuffleData().levelNum = 1", "levelNum"},
      {"target:AddRowToReacallTable({ ReplayManager.LogRecallData(), 'row' })",
       "AddRowToReacallTable: item 2 of the list"},
      {"target:AddRowToReacallTable({ ReplayManager.LogShuffleData() })", "item 1"},
      {"target:AddRowToShuffleTable(nil)", "needs a list"},
      {"target:AddRowToMagnetTable(5)", "table expected"},
      {"target:SetTableColums()", "already belong"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(ErrorOf(manager, c.code), HasSubstr(c.error)) << c.code;
  }
  // One list had a valid record ahead of the bad item. A count of 0 shows that the whole list is
  // checked before the first row is added.
  EXPECT_EQ(manager.logRecallDataTable.RowCount(), 0U);
  EXPECT_EQ(Script(manager, "return ReplayManager.LogRecallData().levelNum")[0].AsInteger(), 0);
  EXPECT_EQ(Script(manager, "return ReplayManager.LogRecallData().userid")[0].AsString(), "");
}

TEST_F(ReplayManagerTest, TheScriptSeesTheFourPathPropertiesForReadingAndWriting) {
  ReplayManager& manager = Create("target.scriptPath = 'a.lua'; target.blockScriptPath = 'b.lua'");
  EXPECT_EQ(manager.scriptPath, "a.lua");
  EXPECT_EQ(manager.blockScriptPath, "b.lua");
  // Assigning nil from Lua empties the optional, which is how a script can be unset and not just
  // made blank.
  Script(manager, "target.blockScript = 'return 2'; target.script = nil");
  EXPECT_EQ(manager.blockScript, "return 2");
  EXPECT_FALSE(manager.script.has_value());
  // The tables stay with the host.
  EXPECT_TRUE(Script(manager, "return target.logRecallDataTable")[0].IsNil());
}

TEST_F(ReplayManagerTest, ASecondInitLuaEnvMakesANewRuntimeAndLeavesTheFirstUndisposed) {
  ReplayManager& manager = Create("count = (count or 0) + 1");
  // This handle to the first environment is kept on purpose, to show that its runtime outlives the
  // second InitLuaEnv.
  const lua::Table firstEnv = manager.scriptEnv;
  const lua::Runtime* first = manager.GetLuaEnv();
  manager.InitLuaEnv();
  EXPECT_NE(manager.GetLuaEnv(), first);
  EXPECT_TRUE(firstEnv.IsValid());
  EXPECT_EQ(firstEnv.Get("count").AsInteger(), 1);
  // Both counters are 1 because the second run starts in a fresh environment; a shared one would
  // have counted to 2.
  EXPECT_EQ(manager.scriptEnv.Get("count").AsInteger(), 1);
  EXPECT_TRUE(manager.AnalysisFinished());
}

// The script is still running inside the call that makes its runtime, so a nested call would
// replace the state under it. The refusal is an ordinary Lua error, and with pcall the script
// still finishes.
TEST_F(ReplayManagerTest, TheScriptCannotAskForANewRuntimeWhileItsOwnIsBeingMade) {
  ReplayManager& manager = Create(R"(
    local ok, message = pcall(target.InitLuaEnv, target)
    Refused = not ok and message
  )");
  ASSERT_TRUE(manager.AnalysisFinished());
  EXPECT_THAT(manager.scriptEnv.Get("Refused").AsString(), HasSubstr("cannot be called while"));
}

TEST_F(ReplayManagerTest, ClearLuaEnvDisposesTheRuntimeAndFramesThenDoNothing) {
  ReplayManager& manager = Create("");
  // Held across the clear to show that handles into the runtime become invalid with it, so callers
  // must test IsValid before using an old one.
  const lua::Table env = manager.scriptEnv;
  engine.Step(1.0 / 60);
  manager.ClearLuaEnv();
  EXPECT_EQ(manager.GetLuaEnv(), nullptr);
  EXPECT_FALSE(env.IsValid());
  // Clearing twice has to be harmless, and the frame after it must find no runtime to tick.
  manager.ClearLuaEnv();
  engine.Step(1.0 / 60);
  EXPECT_EQ(log.Count(engine::LogType::Error, "LuaEnv.Tick Error"), 0);
}

TEST_F(ReplayManagerTest, TheAnalyserIsASingletonFoundByTheFirstRequest) {
  ReplayManager& manager = Create("");
  // The manager exists but is unknown to HasInstance until Instance searches for it, so the order
  // of these checks matters.
  EXPECT_FALSE(ReplayManager::HasInstance()) << "its own creation handler does not register it";
  EXPECT_EQ(ReplayManager::Instance(), &manager);
  EXPECT_TRUE(ReplayManager::HasInstance());
  engine.Destroy(&manager.gameObject());
  // The singleton is gone as soon as Destroy returns, before a frame has run, and the next frame
  // must not bring it back.
  EXPECT_FALSE(ReplayManager::HasInstance());
  engine.Step(1.0 / 60);
  EXPECT_FALSE(ReplayManager::HasInstance());
}

TEST_F(ReplayManagerTest, ScriptFilesStayInTheDataFolder) {
  ReplayManager& manager = Create(R"(
    local f = assert(io.open("notes.txt", "w"))
    f:write("seen")
    f:close()
  )");
  ASSERT_TRUE(manager.AnalysisFinished());
  // The fixture uses one temporary folder both as the data folder and for output, so a relative
  // name opened by the script can be read back here.
  EXPECT_EQ(ReadOutput("notes.txt"), "seen");
  EXPECT_THAT(ErrorOf(manager, "assert(io.open('../outside.txt', 'w'))"),
              HasSubstr("outside the data folder"));
  EXPECT_THAT(ErrorOf(manager, "target:CreateCSVWithCommaByDataTableAndFilePath(nil, 'x.csv')"),
              HasSubstr("ReplayTable"));
}

}  // namespace
