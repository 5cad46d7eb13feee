#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

// Packs a small content folder with the real program, then runs it.
class RunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }

  void Write(const std::string& address, const std::string& text) {
    const auto path = folder / "source" / address;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  testing_support::ProgramResult Pack() {
    return RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " + Packed());
  }
  std::string Packed() const { return ShellQuote((folder / "packed").string()); }
  std::string Data() const { return ShellQuote((folder / "data").string()); }

  testing_support::TempDir folder;
};

TEST_F(RunCommand, PackThenRunFiveFramesShowsTheHostStartingAndTheScriptTicking) {
  Write("Assets/LuaScripts/global/Global.lua.txt", R"(
    local greeting = require("util.greeting")
    print(greeting .. " " .. XLuaManager.LoadJson("Assets/Datas/note.json"))
    local App = { frames = 0 }
    function App._OnUpdate() App.frames = App.frames + 1 end
    function App._OnApplicationExit() print("script saw " .. App.frames .. " frames") end
    return App, {}, {})");
  Write("Assets/LuaScripts/util/greeting.lua.txt", "return 'hello from a module'");
  Write("Assets/Datas/note.json", R"({"note": 1})");
  const auto packed = Pack();
  ASSERT_EQ(packed.exitCode, 0) << packed.output;

  // The scripts start once the version check has its answer (here: no server), a few frames in.
  const auto run = RunPilewise("run --content " + Packed() + " --frames 12 --data " + Data());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line :
       {"Device Level：3", "Xluamanager appconfig : 0 versioncode : 24060400 lan : 0",
        "CheckHotFix request.result ConnectionError", "scriptPath is null",
        "hello from a module {\"note\": 1}"}) {
    EXPECT_THAT(run.output, HasSubstr(line));
  }
  EXPECT_THAT(run.output, ContainsRegex("script saw [1-9][0-9]* frames"));
}

TEST_F(RunCommand, SecondsRunsInRealTimeThenExitsCleanly) {
  Write("Assets/LuaScripts/global/Global.lua.txt", R"(
    local App = { frames = 0 }
    function App._OnUpdate() App.frames = App.frames + 1 end
    function App._OnApplicationExit() print("exit hook after " .. App.frames .. " frames") end
    return App, {}, {})");
  ASSERT_EQ(Pack().exitCode, 0);
  const auto run = RunPilewise("run --content " + Packed() + " --seconds 0.3 --data " + Data());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("exit hook after "));
  EXPECT_THAT(run.output, Not(HasSubstr("exit hook after 0 frames")));

  const auto both = RunPilewise("run --content " + Packed() + " --seconds 1 --frames 2");
  EXPECT_NE(both.exitCode, 0);
  EXPECT_THAT(both.output, HasSubstr("excludes"));
}

TEST_F(RunCommand, UnusableContentIsAClearErrorAndANonZeroExit) {
  const auto missing = RunPilewise("run --content " + Packed() + " --frames 1 --data " + Data());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.output, HasSubstr("does not exist"));

  std::filesystem::create_directories(folder / "packed/Android");
  const auto empty = RunPilewise("run --content " + Packed() + " --frames 1 --data " + Data());
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_THAT(empty.output, HasSubstr("no catalog in"));

  std::ofstream(folder / "packed/catalog.json") << R"({"catalogId": "pilewise"})";
  const auto unnamed = RunPilewise("run --content " + Packed() + " --frames 1 --data " + Data());
  EXPECT_EQ(unnamed.exitCode, 1);
  EXPECT_THAT(unnamed.output, HasSubstr("no luascripts_assets_all_*.bundle"));

  Write("Assets/LuaScripts/global/Global.lua.txt", "return {}, {}, {}");
  ASSERT_EQ(Pack().exitCode, 0);
  for (const auto& entry : std::filesystem::directory_iterator(folder / "packed/Android")) {
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "not a zip";
  }
  const auto broken = RunPilewise("run --content " + Packed() + " --frames 1 --data " + Data());
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_THAT(broken.output, HasSubstr("not a zip"));
}

TEST_F(RunCommand, ADamagedSettingsStoreIsReportedOnStderrAndMovedAside) {
  Write("Assets/LuaScripts/global/Global.lua.txt", "return {}, {}, {}");
  ASSERT_EQ(Pack().exitCode, 0);
  std::filesystem::create_directories(folder / "data");
  std::ofstream(folder / "data/settings.sqlite") << "these bytes are not an SQLite database";

  const auto run = RunPilewise("run --content " + Packed() + " --frames 10 --data " + Data(),
                               testing_support::Capture::StderrOnly);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output,
              HasSubstr("[error] Settings store \"" + (folder / "data/settings.sqlite").string() +
                        "\" is damaged or unreadable"));
  EXPECT_THAT(run.output, HasSubstr("it was moved aside to"));
  bool movedAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "data")) {
    movedAside =
        movedAside || entry.path().filename().string().starts_with("settings.sqlite.corrupt-");
  }
  EXPECT_TRUE(movedAside);
}

TEST_F(RunCommand, AGlobalScriptThatFailsEndsWithExitCodeThree) {
  Write("Assets/LuaScripts/global/Global.lua.txt", "return 42");
  ASSERT_EQ(Pack().exitCode, 0);
  const auto run = RunPilewise("run --content " + Packed() + " --frames 3 --data " + Data());
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_THAT(run.output, HasSubstr("the script side did not start"));
}

TEST_F(RunCommand, AGlobalScriptWhoseHooksAreNotFunctionsEndsWithExitCodeThree) {
  Write("Assets/LuaScripts/global/Global.lua.txt", R"(
    local App = { _OnUpdate = 42 }
    function App._OnApplicationExit() print("exit hook ran") end
    return App, {}, {})");
  ASSERT_EQ(Pack().exitCode, 0);
  const auto run = RunPilewise("run --content " + Packed() + " --frames 10 --data " + Data());
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_THAT(run.output, HasSubstr("_OnUpdate is a number, not a function"));
  EXPECT_THAT(run.output, HasSubstr("the script side did not start"));
  EXPECT_THAT(run.output, Not(HasSubstr("exit hook ran")));
}

}  // namespace

namespace {

// The demo content ships its interface root in a bundle of its own; the demo's script reports
// the boot screen gone, then opens a window of script-bound objects that closes itself.
TEST(DemoCommand, TheInterfaceRootReplacesTheBootScreenAndScriptsDriveAWindow) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  const auto run = testing_support::RunPilewise("demo --frames 150");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("packed ui_assets_all_"));
  EXPECT_THAT(run.output,
              ::testing::HasSubstr("[demo] the interface root UIRoot replaced the boot screen"));
  for (const char* line :
       {"[demo] window \"Daily reward\" opens (animator On = true)", "[demo] window fades",
        "[demo] window closed", "[demo] window destroyed"}) {
    EXPECT_THAT(run.output, ::testing::HasSubstr(line));
  }
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("[exception]")));
}

}  // namespace
