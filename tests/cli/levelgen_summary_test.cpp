#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/program_run.hpp"
#include "support/terminal_run.hpp"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

const std::string kLayout = std::string(PILEWISE_SOURCE_DIR) + "/content/demo/layouts/medium.json";

// One level's 120 bare numbers mean little to a reader at a terminal: a summary comes first
// there, while a pipe keeps the numbers alone for the programs that read them.
TEST(LevelgenSummary, ATerminalGetsALabelledSummaryAndAPipeTheBareKinds) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  const auto shown = testing_support::RunPilewiseOnTerminal(
      {"levelgen", "--layout", kLayout, "--seed", "7", "--kinds", "12", "--verify"}, 100, 60);
  ASSERT_EQ(shown.exitCode, 0) << shown.output;
  EXPECT_THAT(shown.output, StartsWith("level: seed 7, 120 positions, 12 kinds (folded onto "
                                       "--kinds 12)\r\nfallback: no\r\nverify: clearable\r\n"));

  const auto piped = testing_support::RunPilewise(
      "levelgen --layout " + testing_support::ShellQuote(kLayout) + " --seed 7 --kinds 12",
      testing_support::Capture::StdoutAndStderr);
  ASSERT_EQ(piped.exitCode, 0) << piped.output;
  std::istringstream lines(piped.output);
  std::string line;
  int numbers = 0;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    ++numbers;
  }
  EXPECT_EQ(numbers, 120);
}

TEST(LevelgenSummary, WithoutKindsTheSummarySaysEachTripleKeepsItsOwnId) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  const auto shown = testing_support::RunPilewiseOnTerminal(
      {"levelgen", "--layout", kLayout, "--seed", "7"}, 100, 60);
  ASSERT_EQ(shown.exitCode, 0) << shown.output;
  EXPECT_THAT(shown.output, HasSubstr("120 positions, 40 kinds (each triple its own id"));
  EXPECT_THAT(shown.output, HasSubstr("verify: not asked (--verify)"));
}

// Without --kinds every triple keeps a kind of its own, and a deep layout then seldom clears:
// the clear rate comes with the reason, and goes without it once the level is folded.
TEST(LevelgenSummary, PlaysWithoutKindsSayWhyTheClearRateIsLow) {
  if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  const std::string deep = testing_support::ShellQuote(std::string(PILEWISE_SOURCE_DIR) +
                                                       "/content/demo/layouts/deep_columns.json");
  const auto unfolded =
      testing_support::RunPilewise("levelgen --layout " + deep + " --seed 3 --play 20");
  ASSERT_EQ(unfolded.exitCode, 0) << unfolded.output;
  EXPECT_THAT(unfolded.output, HasSubstr("clear rate 0.0"));
  EXPECT_THAT(unfolded.output, HasSubstr("play: without --kinds each of the "));
  const auto folded =
      testing_support::RunPilewise("levelgen --layout " + deep + " --seed 3 --play 20 --kinds 12");
  ASSERT_EQ(folded.exitCode, 0) << folded.output;
  EXPECT_THAT(folded.output, testing::Not(HasSubstr("without --kinds")));
}

}  // namespace
