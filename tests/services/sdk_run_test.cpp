/*
 * Runs the built program as a child process and checks its output and exit code for different SDK
 * settings. SetUp writes a global script that prints two settings and packs it; Run then writes
 * the config file and starts the program on the packed folder. The parameterised tests repeat the
 * run for each mode of the `--sdk-answers` switch and look for lines that must or must not appear.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;
using testing_support::RunPilewise;
using testing_support::ShellQuote;

// The real program: its SDK settings come from --sdk-config and the environment.
class SdkRun : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body but still calls
  // TearDown.
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    const auto global = folder / "source/Assets/LuaScripts/global/Global.lua.txt";
    std::filesystem::create_directories(global.parent_path());
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // pack command reads it.
    std::ofstream(global) << R"(
      print("sdk settings: " .. SDKConfig.TD_APPId .. " " .. SDKConfig.appsflyerDevkey)
      return {}, {}, {})";
    const auto packed = RunPilewise("pack " + ShellQuote((folder / "source").string()) + " " +
                                    ShellQuote((folder / "packed").string()));
    // A failed pack ends the test here, with the packer's output as the message, since no run
    // could succeed without the content.
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
  }
  // The variable belongs to the test process and is inherited by its children, so leaving it set
  // would change the settings of later tests.
  void TearDown() override { unsetenv("PILEWISE_SDK_TD_APPId"); }

  // `extra` is added to the command line as it stands, so it needs its own leading space and any
  // quoting. The config is rewritten on each call, before the program starts.
  testing_support::ProgramResult Run(const std::string& config, const std::string& extra = "") {
    std::ofstream(folder / "sdk.json") << config;
    return RunPilewise("run --content " + ShellQuote((folder / "packed").string()) +
                       " --frames 600 --data " + ShellQuote((folder / "data").string()) +
                       " --sdk-config " + ShellQuote((folder / "sdk.json").string()) + extra);
  }

  testing_support::TempDir folder;
};

TEST_F(SdkRun, TheConfigFileAndTheEnvironmentGiveTheSettings) {
  // TD_APPId is set in both places and appsflyerDevkey only in the file. The expected line
  // "env-project file-key" shows that the environment wins key by key and does not replace the
  // whole file.
  setenv("PILEWISE_SDK_TD_APPId", "env-project", 1);
  const auto run = Run(R"({"TD_APPId": "file-project", "appsflyerDevkey": "file-key"})");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("sdk settings: env-project file-key"));
  EXPECT_THAT(run.output, HasSubstr("Appflyer Init"));
  // The log says which keys each source set, never their values.
  EXPECT_THAT(run.output, HasSubstr("sdk.json: appsflyerDevkey, TD_APPId\n"));
  EXPECT_THAT(run.output,
              HasSubstr("SDK settings from the environment (PILEWISE_SDK_*): TD_APPId\n"));
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("file-project")));
}

TEST_F(SdkRun, AnUnusableConfigIsAClearErrorAndANonZeroExit) {
  // The key differs from TD_APPId only in the case of one letter, so names must match exactly, and
  // an unknown one stops the program instead of being ignored.
  const auto run = Run(R"({"TD_AppId": "misspelt"})");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("unknown SDK setting TD_AppId"));
}

// `shown` holds pieces of text that must all appear in the output, in no particular order, and
// `absent` those that must not.
struct AnswerCase {
  const char* name;
  const char* option;  // "" for the default
  std::vector<std::string> shown;
  std::vector<std::string> absent;
};

void PrintTo(const AnswerCase& value, std::ostream* out) { *out << value.name; }

class SdkAnswers : public SdkRun, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SdkAnswers, TheStandInsAnswerAsTheSwitchSays) {
  const auto run = Run("{}", GetParam().option);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const auto& line : GetParam().shown) EXPECT_THAT(run.output, HasSubstr(line));
  for (const auto& line : GetParam().absent) {
    EXPECT_THAT(run.output, ::testing::Not(HasSubstr(line)));
  }
}

// "silent" means a request is made and nothing comes back: "InitCMP start" appears, but neither a
// status nor an error follows. Its absent text "appflyer onConversionData" is cut short so that it
// covers any line beginning that way, not just the success one.
INSTANTIATE_TEST_SUITE_P(
    Modes, SdkAnswers,
    ::testing::Values(
        AnswerCase{"phone",
                   "",
                   {"Firebase.DependencyStatus.Available", "MessagingInit android",
                    "Received Registration Token: ", "appflyer onConversionDataSuccess",
                    "InitCMP status.geolocationRuleset.bannerRequiredAtLocation :False"},
                   {"Could not resolve all Firebase dependencies"}},
        AnswerCase{"fail",
                   " --sdk-answers fail",
                   {"Could not resolve all Firebase dependencies: UnavailableOther",
                    "[USERCENTRICS] Error on AutoInitialize "},
                   {"MessagingInit", "appflyer onConversionDataSuccess", "InitCMP status"}},
        AnswerCase{"silent",
                   " --sdk-answers silent",
                   {"InitCMP start"},
                   {"MessagingInit", "Could not resolve all Firebase", "appflyer onConversionData",
                    "InitCMP status", "[USERCENTRICS]"}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
