#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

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
  // A skip raised in SetUp also keeps the test body from running, so the fixture's tests need no
  // check of their own.
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }

  // Takes the address as a path below the source folder and makes the missing folders. The stream
  // is a temporary, so the file is flushed and closed by the end of the statement, before any
  // program reads it.
  void Write(const std::string& address, const std::string& text) {
    const auto path = folder / "source" / address;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // Turns the source folder into the packed one. Tests write their files first and check the exit
  // code before they run anything on the result.
  testing_support::ProgramResult Pack() {
    return RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " + Packed());
  }
  // Quoted for the shell, because the commands are put together as plain strings and a temporary
  // path may hold special characters.
  std::string Packed() const { return ShellQuote((folder / "packed").string()); }
  std::string Data() const { return ShellQuote((folder / "data").string()); }

  testing_support::TempDir folder;
};

// The build's hosts are looked up through the machine's resolver, and one lost answer holds the
// version check for the resolver's five seconds, longer than a short run lasts: what the tests
// run talks to a closed loopback port instead, whichever way the test binary was started.
TEST_F(RunCommand, TheProgramTheTestsRunNeverLooksUpTheBuildsHosts) {
  Write("Assets/LuaScripts/global/Global.lua.txt",
        "BQReporter.PutTamselLog('a row') return {}, {}, {}");
  ASSERT_EQ(Pack().exitCode, 0);
  const auto run = RunPilewise("run --content " + Packed() + " --frames 600 --data " + Data());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("CheckHotFix request.result ConnectionError --- Failed to "
                                    "connect to 127.0.0.1 port 9"));
  EXPECT_THAT(run.output, HasSubstr("PutBQError: Failed to connect to 127.0.0.1 port 9"));
  EXPECT_THAT(run.output, Not(HasSubstr("resolve")));
}

TEST_F(RunCommand, PackThenRunFiveFramesShowsTheHostStartingAndTheScriptTicking) {
  // One script covers three things: a module loaded by require, a JSON asset read as text, and
  // hooks that count frames and print the count at exit.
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

  // The scripts start once the version check has its answer (here: no server), a few frames in;
  // the frames wait for it on a loaded machine, so the budget is generous.
  const auto run = RunPilewise("run --content " + Packed() + " --frames 600 --data " + Data());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The last line joins the module's greeting to the JSON text, so it appears only if both were
  // packed and loaded.
  for (const char* line :
       {"Device Level：3", "Xluamanager appconfig : 0 versioncode : 24060400 lan : 0",
        "CheckHotFix request.result ConnectionError", "scriptPath is null",
        "hello from a module {\"note\": 1}"}) {
    EXPECT_THAT(run.output, HasSubstr(line));
  }
  // The first digit must be 1 to 9, so a run in which the hook never ticked does not match.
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

  const auto both = RunPilewise("run --content " + Packed() + " --seconds 1 --frames 3");
  EXPECT_NE(both.exitCode, 0);
  EXPECT_THAT(both.output, HasSubstr("excludes"));
}

// A script that quits ends the run there, whatever number of frames was asked for; the exit
// hook runs once.
TEST_F(RunCommand, ApplicationQuitFromAScriptEndsTheRun) {
  Write("Assets/LuaScripts/global/Global.lua.txt", R"(
    local App = { frames = 0 }
    function App._OnUpdate()
      App.frames = App.frames + 1
      if App.frames == 3 then Application.Quit() end
      if App.frames == 4 then print("a frame after the quit") end
    end
    function App._OnApplicationExit() print("exit hook after " .. App.frames .. " frames") end
    return App, {}, {})");
  ASSERT_EQ(Pack().exitCode, 0);
  const auto run = RunPilewise("run --content " + Packed() + " --frames 600 --data " + Data());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("exit hook after 3 frames"));
  EXPECT_THAT(run.output, Not(HasSubstr("a frame after the quit")));
  const auto first = run.output.find("exit hook after");
  EXPECT_EQ(run.output.find("exit hook after", first + 1), std::string::npos) << run.output;
}

TEST_F(RunCommand, UnusableContentIsAClearErrorAndANonZeroExit) {
  const auto missing = RunPilewise("run --content " + Packed() + " --frames 3 --data " + Data());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.output, HasSubstr("does not exist"));

  std::filesystem::create_directories(folder / "packed/Android");
  const auto empty = RunPilewise("run --content " + Packed() + " --frames 3 --data " + Data());
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_THAT(empty.output, HasSubstr("no catalog in"));

  std::ofstream(folder / "packed/catalog.json") << R"({"catalogId": "pilewise"})";
  const auto unnamed = RunPilewise("run --content " + Packed() + " --frames 3 --data " + Data());
  EXPECT_EQ(unnamed.exitCode, 1);
  EXPECT_THAT(unnamed.output, HasSubstr("no luascripts_assets_all_*.bundle"));

  Write("Assets/LuaScripts/global/Global.lua.txt", "return {}, {}, {}");
  ASSERT_EQ(Pack().exitCode, 0);
  for (const auto& entry : std::filesystem::directory_iterator(folder / "packed/Android")) {
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "not a zip";
  }
  const auto broken = RunPilewise("run --content " + Packed() + " --frames 3 --data " + Data());
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_THAT(broken.output, HasSubstr("not a zip"));
}

TEST_F(RunCommand, ADamagedSettingsStoreIsReportedOnStderrAndMovedAside) {
  Write("Assets/LuaScripts/global/Global.lua.txt", "return {}, {}, {}");
  ASSERT_EQ(Pack().exitCode, 0);
  std::filesystem::create_directories(folder / "data");
  // An SQLite file begins with a fixed header that this text lacks, so the library cannot open it
  // as a database.
  std::ofstream(folder / "data/settings.sqlite") << "these bytes are not an SQLite database";

  // Only stderr is captured, so finding the message proves that it went there and not to stdout.
  const auto run = RunPilewise("run --content " + Packed() + " --frames 600 --data " + Data(),
                               testing_support::Capture::StderrOnly);
  // Damaged settings do not stop the game: the run goes on and still ends with 0.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output,
              HasSubstr("[error] Settings store \"" + (folder / "data/settings.sqlite").string() +
                        "\" is damaged or unreadable"));
  EXPECT_THAT(run.output, HasSubstr("it was moved aside to"));
  bool movedAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "data")) {
    // The rest of the name varies, so only the prefix is compared; one match in the folder is
    // enough.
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

// The exit hook is a valid function, but the number beside it fails the whole start. Its print
// must therefore be missing from the output: no hook is installed, so none runs at exit.
TEST_F(RunCommand, AGlobalScriptWhoseHooksAreNotFunctionsEndsWithExitCodeThree) {
  Write("Assets/LuaScripts/global/Global.lua.txt", R"(
    local App = { _OnUpdate = 42 }
    function App._OnApplicationExit() print("exit hook ran") end
    return App, {}, {})");
  ASSERT_EQ(Pack().exitCode, 0);
  const auto run = RunPilewise("run --content " + Packed() + " --frames 600 --data " + Data());
  EXPECT_EQ(run.exitCode, 3) << run.output;
  // The message names both the hook and the type it found, which tells a script's writer what to
  // correct.
  EXPECT_THAT(run.output, HasSubstr("_OnUpdate is a number, not a function"));
  EXPECT_THAT(run.output, HasSubstr("the script side did not start"));
  EXPECT_THAT(run.output, Not(HasSubstr("exit hook ran")));
}

}  // namespace

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The demo content ships its interface root in a bundle of its own; the demo's script reports
// the boot screen gone, then opens a window of script-bound objects that closes itself.
TEST(DemoCommand, TheInterfaceRootReplacesTheBootScreenAndScriptsDriveAWindow) {
  // These tests have no fixture, so each checks for the program itself.
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  const auto run = testing_support::RunPilewise("demo");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("packed ui_assets_all_"));
  EXPECT_THAT(run.output, HasSubstr("[demo] the interface root UIRoot replaced the boot screen"));
  // Checks that each stage of the window is printed, but not in which order.
  for (const char* line :
       {"[demo] window \"Daily reward\" opens (animator On = true)", "[demo] window fades",
        "[demo] window closed", "[demo] window destroyed"}) {
    EXPECT_THAT(run.output, HasSubstr(line));
  }
  // The stages could all be printed and a script still have thrown along the way, so exceptions
  // are ruled out separately.
  EXPECT_THAT(run.output, Not(HasSubstr("[exception]")));
}

// Where each text first appears in `text`, failing the test for one that does not.
std::vector<std::size_t> Positions(const std::string& text,
                                   std::initializer_list<const char*> parts) {
  std::vector<std::size_t> positions;
  for (const char* part : parts) {
    // EXPECT rather than ASSERT, so one call reports all the texts that are missing and not just
    // the first.
    EXPECT_THAT(text, HasSubstr(part));
    // For a missing text find returns npos, the largest size_t. The result keeps one entry per
    // part, and an entry of npos followed by a real position also fails a check for rising order.
    positions.push_back(text.find(part));
  }
  return positions;
}

// The first run finds the backend's update, takes it through the Hotfix scene into the cache
// and starts the new scripts; the second start of the same data folder goes straight into the
// game on the cached scripts.
TEST(DemoCommand, TheFirstRunUpdatesThroughTheHotfixSceneAndTheSecondStartsFromTheCache) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  testing_support::TempDir folder;
  const auto data = folder / "data";
  const auto run =
      testing_support::RunPilewise("demo --data " + testing_support::ShellQuote(data.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The two messages name the same code version and differ in what follows it, which is what tells
  // a downloaded start from a cached one.
  constexpr const char* kUpdatedScriptsDownloaded =
      "[demo] running the updated scripts (code version 24060500): downloaded over code version "
      "24060400";
  constexpr const char* kUpdatedScriptsFromCache =
      "[demo] running the updated scripts (code version 24060500): started from the cache";
  const auto split = run.output.find("demo: second run");
  // An ASSERT, because substr throws when it is given npos as its start.
  ASSERT_NE(split, std::string::npos) << run.output;
  // The marker itself falls into the second part, so text from one run cannot satisfy a check on
  // the other.
  const std::string first = run.output.substr(0, split);
  const std::string second = run.output.substr(split);

  // The stages in the order they must happen, from the packaged version 24060400 through the offer
  // of 24060500 and the download to the updated scripts. Only the first place of each text counts,
  // so a line repeated later does no harm.
  const auto order =
      Positions(first, {"CheckHotFix luaConfigCodeVerison : 24060400",
                        "CheckHotFix versionHotFixList: serverVersion : 24060500",
                        "[info] NeedHotfixKey", "HotFixBehaviour HotFixBehaviour, Start",
                        "HotFixBehaviour downLoadLocation  http://127.0.0.1:",
                        "HotFixBehaviour CheckHotFix download complete!",
                        "HotFixBehaviour CheckHotFix hotfix complete",
                        "CheckHotFix  xluamanager curHotfixHadDone", kUpdatedScriptsDownloaded,
                        "[demo] window destroyed"});
  // Rising positions mean that each stage was first printed after the one listed before it.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << first;
  EXPECT_THAT(first, Not(HasSubstr("[demo] running the packaged scripts")));

  // The positions are not used here; the call only checks that each text is present. The version
  // read at the start is now 24060500, the one the first run installed.
  Positions(second, {"CheckHotFix luaConfigCodeVerison : 24060500", kUpdatedScriptsFromCache,
                     "[demo] window destroyed", "demo: done: "});
  // Signs of the update path: if one showed up, the second start would have gone through the
  // Hotfix scene again or fallen back to the packaged scripts.
  for (const char* absent : {"HotFixBehaviour HotFixBehaviour, Start", "NeedHotfixKey",
                             "HotFixBehaviour downLoadLocation", "[demo] running the packaged"}) {
    EXPECT_THAT(second, Not(HasSubstr(absent)));
  }
  EXPECT_THAT(run.output, Not(HasSubstr("[exception]")));

  // The scripts the second run started are the downloaded bundle in the cache.
  int cachedScriptBundles = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(data / "ContentCache/luascripts_assets_all")) {
    // An entry counts only if it holds a regular file named __data, so an empty folder adds
    // nothing.
    cachedScriptBundles += std::filesystem::is_regular_file(entry.path() / "__data") ? 1 : 0;
  }
  // Exactly one: none would mean that the download was not kept, and two that another version was
  // stored beside it.
  EXPECT_EQ(cachedScriptBundles, 1);
}

// The version answer names the application version and system of the device the runs use.
TEST(DemoCommand, TheUpdateIsOfferedToTheApplicationVersionOfTheGivenDevice) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  testing_support::TempDir folder;
  // Describes a device whose application version is 2.0.1; the temporary stream closes the file
  // before the demo reads it.
  std::ofstream(folder / "phone.json")
      << R"({"platform": "IPhonePlayer", "operatingSystem": "iOS 17.2", "applicationVersion": "2.0.1"})";
  const auto run = testing_support::RunPilewise(
      "demo --device " + testing_support::ShellQuote((folder / "phone.json").string()));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The same 2.0.1 must show up in the server's offer and in the body of the version request. If
  // the two differed, the update would not be offered to the device that asks.
  for (const char* line : {"demo: versions.json offers code version 24060500 to application 2.0.1",
                           "CheckHotFix bodyJsonString {\"version\":\"2.0.1\",\"os\":1",
                           "HotFixBehaviour CheckHotFix hotfix complete", "demo: done: "}) {
    EXPECT_THAT(run.output, HasSubstr(line));
  }
}

// With stderr on a terminal the runs get a terminal of their own; their lines still reach the
// demo, which reads the same stages from them.
TEST(DemoCommand, OnATerminalTheRunsAreFollowedAsThroughAPipe) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  // script(1) runs a command on a pseudo-terminal, which a plain pipe cannot stand in for.
  if (!testing_support::HasProgram("script")) GTEST_SKIP() << "no script(1) to give a terminal";
  const std::string demo = testing_support::ShellQuote(std::getenv("PILEWISE_BINARY")) + " demo";
  // The -e option returns the exit code of the command, so the check below is about the demo and
  // not about script itself. The typescript file goes to /dev/null, while the output still arrives
  // on stdout.
  const auto run = testing_support::RunShellCommand(
      "script -qec " + testing_support::ShellQuote(demo) + " /dev/null");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line :
       {"demo: the Hotfix scene updates the catalog from the server",
        "[demo] running the updated scripts (code version 24060500)", "demo: done: "}) {
    EXPECT_THAT(run.output, HasSubstr(line));
  }
  // The demo's own lines and the backend's request lines never run on from the progress bar
  // drawn on the terminal's last line (which ends in its percent).
  for (const char* glued : {"%demo: ", "%POST ", "%GET "}) {
    // A bar ends in a percent sign, so text such as \"%demo: \" would mean that a line was written
    // straight after it, without the bar being erased first.
    EXPECT_THAT(run.output, Not(HasSubstr(glued)));
  }
}

// A stage that does not happen is a failure that says which; so is a demo that cannot start.
TEST(DemoCommand, AMissingStageOrAnUnusableSettingEndsWithANonZeroExitAndTheReason) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  testing_support::TempDir folder;
  std::filesystem::create_directories(folder / "used");
  std::ofstream(folder / "used/settings.sqlite") << "left by an earlier run";
  const struct {
    std::string arguments;
    const char* reason;
  } cases[] = {
      {"--frames 0", "--frames: 0 is too few"},
      // Too few frames for the update to finish, however far it gets.
      {"--frames 12", "(the first run ended with exit code 3)"},
      {"--data " + testing_support::ShellQuote((folder / "used").string()),
       "is not empty; the demo needs a new data folder"},
      {"--server http://127.0.0.1:9/", "The following arguments were not expected"},
  };
  for (const auto& demo : cases) {
    const auto run = testing_support::RunPilewise("demo " + demo.arguments);
    EXPECT_NE(run.exitCode, 0) << demo.arguments;
    EXPECT_THAT(run.output, HasSubstr(demo.reason)) << demo.arguments;
    EXPECT_THAT(run.output, Not(HasSubstr("demo: done"))) << demo.arguments;
  }
}

}  // namespace
