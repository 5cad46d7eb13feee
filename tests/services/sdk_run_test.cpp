/*
 * Runs the real program as a separate process and checks that SDK settings reach its Lua scripts,
 * with the environment winning over the config file, and that a bad config ends the run. SetUp
 * packs a small script that prints two settings, and each test then runs the packed content and
 * reads the output and exit code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

// The real program: its SDK settings come from --sdk-config and the environment.
class SdkRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the built program there is nothing to run, so the test counts as skipped and not as
    // failed.
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    const auto global = folder / "source/Assets/LuaScripts/global/Global.lua.txt";
    std::filesystem::create_directories(global.parent_path());
    std::ofstream(global) << R"(
      print("sdk settings: " .. SDKConfig.TD_APPId .. " " .. SDKConfig.appsflyerDevkey)
      return {}, {}, {})";
    const auto packed = RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " +
                                    ShellQuote((folder / "packed").string()));
    // Stops here with the packer's output, as a run without packed content would only fail less
    // clearly.
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
  }
  // The variable belongs to the test process and would be passed on to programs started by later
  // tests.
  void TearDown() override { unsetenv("PILEWISE_SDK_TD_APPId"); }

  // Writes the config first, then starts the program for a limited number of frames, so that it
  // ends by itself.
  testing_support::ProgramResult Run(const std::string& config) {
    std::ofstream(folder / "sdk.json") << config;
    return RunPilewise("run --content " + ShellQuote((folder / "packed").string()) +
                       " --frames 600 --data " + ShellQuote((folder / "data").string()) +
                       " --sdk-config " + ShellQuote((folder / "sdk.json").string()));
  }

  testing_support::TempDir folder;
};

TEST_F(SdkRun, TheConfigFileAndTheEnvironmentGiveTheSettings) {
  // Set before the run because the child process takes its environment when it starts.
  setenv("PILEWISE_SDK_TD_APPId", "env-project", 1);
  const auto run = Run(R"({"TD_APPId": "file-project", "appsflyerDevkey": "file-key"})");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("sdk settings: env-project file-key"));
  EXPECT_THAT(run.output, HasSubstr("Appflyer Init"));
}

TEST_F(SdkRun, AnUnusableConfigIsAClearErrorAndANonZeroExit) {
  // The name differs from TD_APPId only in letter case, so names must match exactly.
  const auto run = Run(R"({"TD_AppId": "misspelt"})");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("unknown SDK setting TD_AppId"));
}

}  // namespace
