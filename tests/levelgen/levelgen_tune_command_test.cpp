/*
 * Runs levelgen tune, which looks for levels near a target clear rate, and checks the levels it
 * reports as JSON lines. Those lines carry the seed, kinds and asked level, which the first test
 * feeds back into plain levelgen to get the same level and the same plays. The other tests cover
 * targets that cannot be met and bad options, each with its own exit code. The fixture skips the
 * tests when the program is not set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

std::string Layout(const std::string& name) { return levelgen_testing::DemoLayoutPath(name); }

// Lines that do not start with a brace are passed over, because the captured text mixes standard
// error with standard output and may hold plain messages such as "0 of 2 levels met" between the
// JSON objects.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("{")) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class LevelgenTuneCommand : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }
  testing_support::TempDir dir_;
};

TEST_F(LevelgenTuneCommand, ChosenLevelsAreMadeAgainByLevelgenAndDoNotDependOnJobs) {
  const std::string arguments = "levelgen tune --layout " + Layout("pyramid_small") +
                                " --target 1:0.8,2:0.5 --skill 0.7 --jobs ";
  const auto one =
      testing_support::RunPilewise(arguments + "1", testing_support::Capture::StdoutAndStderr);
  const auto three =
      testing_support::RunPilewise(arguments + "3", testing_support::Capture::StdoutAndStderr);
  ASSERT_EQ(one.exitCode, 0) << one.output;
  ASSERT_EQ(three.exitCode, 0) << three.output;
  const auto a = JsonLines(one.output);
  const auto b = JsonLines(three.output);
  // The target list has two entries, 1:0.8 and 2:0.5, and each gives one line.
  ASSERT_EQ(a.size(), 2U);
  EXPECT_EQ(a, b);
  for (const auto& level : a) {
    EXPECT_TRUE(level["met"].get<bool>());
    // The clear rate may miss its target by 0.05; the small extra term keeps a rate exactly at
    // that limit from failing through floating-point rounding.
    EXPECT_LE(std::abs(level["clearRate"].get<double>() - level["target"].get<double>()),
              0.05 + 1e-9);
    const auto& interval = level["interval"];
    EXPECT_LE(interval[0].get<double>(), level["clearRate"].get<double>());
    EXPECT_GE(interval[1].get<double>(), level["clearRate"].get<double>());
    // The seed, kinds and asked level make the very level again, playing as it was tuned.
    const std::string seed = std::to_string(level["seed"].get<int>());
    const auto again = testing_support::RunPilewise(
        "levelgen --layout " + Layout("pyramid_small") + " --seeds " + seed + ".." + seed +
            " --kinds " + std::to_string(level["kinds"].get<int>()) + " --hard " +
            std::to_string(level["hard"].get<int>()) + " --play auto --skill 0.7 --jsonl",
        testing_support::Capture::StdoutAndStderr);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto lines = JsonLines(again.output);
    // The level and then the summary of a batch of one seed, so the level is at index 0.
    ASSERT_EQ(lines.size(), 2U);
    // The repeat passes the same --skill 0.7 as the tuning run; another skill would give other
    // plays and the rates could not be compared.
    EXPECT_EQ(lines[0]["play"]["clearRate"], level["clearRate"]);
    EXPECT_EQ(lines[0]["play"]["plays"], level["plays"]);
  }
}

TEST_F(LevelgenTuneCommand, WhatCannotBeMetIsSaidAndEndsWithFour) {
  const auto outcome =
      testing_support::RunPilewise("levelgen tune --layout " + Layout("pyramid_small") +
                                       " --target 0.9 --count 2 --skill 0 --attempts 5 --report " +
                                       testing_support::ShellQuote((dir_ / "report").string()),
                                   testing_support::Capture::StdoutAndStderr);
  // Exit code 4 tells an unmet target from a bad option, which ends with 2. The run still prints a
  // line for each of the two levels, with met set to false, and still writes its report.
  EXPECT_EQ(outcome.exitCode, 4) << outcome.output;
  EXPECT_THAT(outcome.output,
              HasSubstr("level 1 (target 0.900) not met: above what the layout deals"));
  EXPECT_THAT(outcome.output, HasSubstr("0 of 2 levels met"));
  const auto lines = JsonLines(outcome.output);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_FALSE(lines[1]["met"].get<bool>());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "report" / "index.html"));
}

TEST_F(LevelgenTuneCommand, BadTuneOptionsAreNamed) {
  const auto valid = "levelgen tune --layout " + Layout("pyramid_small");
  // The --count row shows that a count belongs to a single rate: a target written as level and
  // rate, such as 1:0.5, is refused with it.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {valid + " --target 1.5", "is not a clear rate from 0 to 1"},
      {valid + " --target 1:0.5 --count 3", "--count goes with one rate"},
      {valid + " --target 0.5 --count 0", "--count must be from 1 to 100000"},
      {valid + " --target 0.5 --tolerance 0", "--tolerance must lie above 0"},
      {valid + " --target 0.5 --sight x", "--sight must be free, edges, layer or all"},
      {valid + " --target 0.5 --attempts 0", "--attempts must be from 1 to 1000"},
  };
  for (const auto& c : cases) {
    const auto outcome = testing_support::RunPilewise(c.arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.arguments << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr(c.message)) << c.arguments;
  }
  const auto noTarget = testing_support::RunPilewise(valid);
  // For a missing required option the test asks for a failing exit code without fixing which one;
  // the message is what tells the cases apart.
  EXPECT_NE(noTarget.exitCode, 0);
  EXPECT_THAT(noTarget.output, HasSubstr("--target is required"));
  const auto noLayout = testing_support::RunPilewise("levelgen --seed 3");
  EXPECT_NE(noLayout.exitCode, 0);
  EXPECT_THAT(noLayout.output, HasSubstr("--layout is required"));
}

}  // namespace
