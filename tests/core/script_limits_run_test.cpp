/*
 * Runs the program from the command line and judges it by its exit code and output alone. A test
 * packs one global script into its temporary folder and then starts one or more runs on it; the
 * runs share a data folder, so settings saved by one can be read by the next. Scripts count their
 * own frames and print the count in the exit hook, which shows how far a run got before it ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"
#include "support/thread_sanitizer.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::RunPilewise;
using testing_support::RunPilewiseThenSignal;
using testing_support::RunPilewiseThenSignalOnceLogged;
using testing_support::ShellQuote;

// The real program on a one-script content folder: how os.exit, a stuck script and the stop
// signals end a run.
class ScriptLimitsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }

  // Can be called again in the same test: the script is overwritten and packed into the same
  // folder. It returns void because ASSERT_EQ needs a void function.
  void PackGlobal(const std::string& text) {
    const auto path = folder / "source/Assets/LuaScripts/global/Global.lua.txt";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    const auto packed = RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " +
                                    ShellQuote((folder / "packed").string()));
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
  }

  std::string Run(const std::string& extra) const {
    return "run --content " + ShellQuote((folder / "packed").string()) + " --data " +
           ShellQuote((folder / "data").string()) + " " + extra;
  }

  testing_support::TempDir folder;
};

// The count is raised before the check, so the third update stores 7 and exits with code 3, and
// the hook prints 3 as long as no further update runs.
constexpr const char* kExitAtFrameThree = R"(
  local App = { frames = 0 }
  function App._OnUpdate()
    App.frames = App.frames + 1
    if App.frames == 3 then
      AppConfig.SetConfigInt("ExitProbe", 7, false)
      os.exit(3)
    end
  end
  function App._OnApplicationExit() print("exit hook after " .. App.frames .. " frames") end
  return App, {}, {})";

TEST_F(ScriptLimitsRun, OsExitRunsTheExitHookSavesSettingsAndExitsWithItsCode) {
  PackGlobal(kExitAtFrameThree);
  // Here 600 frames is only an upper bound; code 3 shows that the script ended the run.
  const auto virtualClock = RunPilewise(Run("--frames 600"));
  EXPECT_EQ(virtualClock.exitCode, 3) << virtualClock.output;
  EXPECT_THAT(virtualClock.output, HasSubstr("exit hook after 3 frames"));

  // Without --frames only the script can end this run. KILL is the backstop: a killed process
  // could neither run the hook nor return 3.
  const auto realTime = RunPilewiseThenSignal(Run(""), 20, "KILL");
  EXPECT_EQ(realTime.exitCode, 3) << realTime.output;
  EXPECT_THAT(realTime.output, HasSubstr("exit hook after 3 frames"));

  // A second script on the same data folder reads the setting back. It never calls os.exit, so
  // this run uses up its frames and ends with 0.
  PackGlobal(R"(print("probe " .. AppConfig.GetConfigInt("ExitProbe", false)) return {}, {}, {})");
  const auto next = RunPilewise(Run("--frames 600"));
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_THAT(next.output, HasSubstr("probe 7"));
}

// Says so, then goes round for ever in every frame; its fourth frame ends the run instead.
constexpr const char* kStuckInEachFrame = R"(
  local App = { stuck = 0 }
  function App._OnUpdate()
    App.stuck = App.stuck + 1
    if App.stuck == 4 then os.exit(0) end
    print("stuck in frame " .. App.stuck)
    while true do end
  end
  function App._OnApplicationExit() print("exit hook ran after " .. App.stuck .. " frames") end
  return App, {}, {})";

TEST_F(ScriptLimitsRun, AStopSignalDuringAStuckCallStopsItAndExitsCleanly) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  PackGlobal(kStuckInEachFrame);
  // A limit of 0 leaves the stuck call running until the signal comes. The signal is held back
  // until the script has logged its line, so it lands in the endless loop and not during startup.
  // A hook count of 1 shows that the run ended without entering a second frame.
  for (const char* signal : {"TERM", "INT"}) {
    const auto run =
        RunPilewiseThenSignalOnceLogged(Run("--script-timeout 0"), "stuck in frame 1", signal);
    EXPECT_EQ(run.exitCode, 0) << signal << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr("script call interrupted: the host is stopping")) << signal;
    EXPECT_THAT(run.output, HasSubstr("exit hook ran after 1 frames")) << signal;
  }
}

TEST_F(ScriptLimitsRun, TheTimeoutStopsEachStuckFrameAndTheRunGoesOn) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  PackGlobal(kStuckInEachFrame);
  // Frames 1 to 3 are each cut off after 0.3 s, about 0.9 s in all, and frame 4 calls os.exit(0)
  // before its loop. Neither the 600 frames nor the KILL should come into play.
  const auto run = RunPilewiseThenSignal(Run("--frames 600 --script-timeout 0.3"), 30, "KILL");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("stuck in frame 3"));
  EXPECT_THAT(run.output,
              HasSubstr("script call timed out: it ran longer than the limit of 0.3 s"));
  EXPECT_THAT(run.output, HasSubstr("exit hook ran after 4 frames"));
  // A timeout and a stop signal end a call with different messages; this run may show only the
  // first.
  EXPECT_THAT(run.output, Not(HasSubstr("interrupted")));
}

TEST_F(ScriptLimitsRun, LimitsThatAreNotNumbersOfTheirUnitAreRefused) {
  // Both nan and inf would pass a plain check for values below 0, so they have their own cases.
  // The memory case sits just under its lowest value, 1.
  const std::pair<const char*, const char*> cases[] = {
      {"--script-timeout nan", "Value nan is not a number of seconds, 0 or more"},
      {"--script-timeout inf", "Value inf is not a number of seconds"},
      {"--script-timeout -1", "Value -1 is not a number of seconds"},
      {"--lua-memory 0", "--lua-memory: '0' is not a whole number from 1 to 1048576"},
  };
  for (const auto& [option, error] : cases) {
    const auto run = RunPilewise(Run(option));
    EXPECT_NE(run.exitCode, 0) << option;
    EXPECT_THAT(run.output, HasSubstr(error)) << option;
  }
}

TEST_F(ScriptLimitsRun, HelpNamesTheLimitsWithTheirDefaults) {
  for (const char* command : {"run --help", "demo --help"}) {
    const auto help = RunPilewise(command);
    EXPECT_EQ(help.exitCode, 0);
    // Matches the help text literally, with the range in brackets and the default after the equals
    // sign, so a changed limit or default has to be changed here too.
    EXPECT_THAT(help.output, HasSubstr("--lua-memory UINT:INT in [1 - 1048576]=1024"));
    EXPECT_THAT(help.output, HasSubstr("--script-timeout FLOAT:NONNEGATIVE=30"));
  }
}

}  // namespace
