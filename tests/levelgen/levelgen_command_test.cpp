/*
 * Runs the pilewise program's levelgen command as a user would and judges it by exit code and
 * printed output. The fixture skips its tests when no program is available and gives each one a
 * temporary directory for layouts and pictures. Good requests must exit with 0 and print a level
 * or statistics; bad input must exit with 2 and a message naming what is wrong, which also tells a
 * refusal from a crash.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/texture.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

testing_support::ProgramResult RunLevelgen(const std::string& arguments) {
  return testing_support::RunPilewise("levelgen " + arguments);
}

std::string Layout(const std::string& name) {
  return std::string(PILEWISE_DEMO_LAYOUTS) + "/" + name + ".json";
}

class LevelgenCommand : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running.
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }

  std::string Write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the program reads it.
    std::ofstream(path) << text;
    return path.string();
  }

  testing_support::TempDir dir_;
};

TEST_F(LevelgenCommand, JsonCarriesTheLevelAndItsCheck) {
  const auto outcome =
      RunLevelgen("--layout " + Layout("medium") + " --seed 7 --kinds 12 --json --verify");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  const auto json = nlohmann::json::parse(outcome.output);
  EXPECT_EQ(json["seed"], 7);
  // The layout has 120 positions, dealt in triples, so there are 40 hard values, and clearing it
  // takes 120 picks.
  EXPECT_EQ(json["kinds"].size(), 120U);
  EXPECT_EQ(json["fallback"], false);
  EXPECT_EQ(json["hards"].size(), 40U);
  EXPECT_EQ(json["offsetHards"].size(), 40U);
  EXPECT_EQ(json["verify"]["result"], "clearable");
  EXPECT_EQ(json["verify"]["picks"].size(), 120U);
  for (const auto& kind : json["kinds"]) {
    EXPECT_GE(kind.get<int>(), 1);
    EXPECT_LE(kind.get<int>(), 12);
  }
  // The same request prints the same level.
  EXPECT_EQ(
      RunLevelgen("--layout " + Layout("medium") + " --seed 7 --kinds 12 --json --verify").output,
      outcome.output);
}

TEST_F(LevelgenCommand, PlainOutputIsOneValuePerPositionAndHardSetsTheCurve) {
  const auto outcome = RunLevelgen("--layout " + Layout("pyramid_small") + " --seed 2 --hard 0");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  // The plain form prints one line for each of the 30 positions, so the line ends are counted.
  EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 30);
  const auto json = nlohmann::json::parse(
      RunLevelgen("--layout " + Layout("pyramid_small") + " --seed 2 --hard 4 --json").output);
  for (const auto& asked : json["offsetHards"]) EXPECT_EQ(asked, 4);
}

TEST_F(LevelgenCommand, RefreshDealsTheGivenKinds) {
  const auto layout = Write("six.json", "[[0,0,1],[2,0,1],[4,0,1],[6,0,1],[8,0,1],[10,0,1]]");
  const auto outcome = RunLevelgen("--layout " + layout + " --seed 1 --refresh 5,5,5,7,7,7 --json");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  auto kinds = nlohmann::json::parse(outcome.output)["kinds"].get<std::vector<int>>();
  // The seed decides where the kinds go, so only the collection is compared, not the order.
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{5, 5, 5, 7, 7, 7}));
}

TEST_F(LevelgenCommand, PngDrawsTheLevel) {
  const auto png = (dir_ / "level.png").string();
  const auto outcome =
      RunLevelgen("--layout " + Layout("large") + " --seed 3 --kinds 12 --png " + png);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  std::ifstream in(png, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The size given here is a placeholder; loading the picture replaces it with the picture's own.
  engine::Texture2D picture(1, 1);
  ASSERT_TRUE(picture.LoadImage(bytes));
  EXPECT_GT(picture.width(), 200);
  EXPECT_GT(picture.height(), 200);
}

TEST_F(LevelgenCommand, BatchPrintsStatistics) {
  const auto outcome =
      RunLevelgen("--layout " + Layout("pyramid_small") + " --seeds 1..4 --kinds 6 --json");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  const auto json = nlohmann::json::parse(outcome.output);
  // Both ends of the range count: 1..4 is four seeds.
  EXPECT_EQ(json["count"], 4);
  EXPECT_EQ(json["fallbackRate"], 0.0);
  EXPECT_EQ(json["clearableRate"], 1.0);
  // On this layout the generator on average reaches less than the level it is asked for.
  EXPECT_GT(json["meanAskedHard"].get<double>(), json["meanUsedHard"].get<double>());
}

// Reproducers of layouts that crashed the tool, took gigabytes or ended in a generation error.
TEST_F(LevelgenCommand, HostileLayoutsAreLayoutErrors) {
  // The number 1e400 is beyond the largest double, about 1.8e308. The layer 4294967296 is 2 to the
  // power of 32 and would turn into 0 if cut to 32 bits, so it must be refused before it is
  // narrowed. The last layout is well formed, but its four tiles do not divide by three.
  const struct {
    std::string file;
    std::string text;
    std::string message;
  } cases[] = {
      {"nested.json", std::string(80000, '['), "nests lists deeper than a list of lists"},
      {"huge.json", "[[0,0,1],[2,0,1],[1e400,0,1]]", "holds a number out of range"},
      {"wide.json", "[[0,0,1],[2,4294967296,1],[4,0,1]]",
       "entry 1 layer is out of the 32-bit range"},
      {"333.json", "[[0,0,1],[2,0,1],[4,0,1],[6,0,1]]", "a whole number of triples"},
  };
  for (const auto& c : cases) {
    const auto outcome = RunLevelgen("--layout " + Write(c.file, c.text) + " --seed 1 --kinds 12");
    EXPECT_EQ(outcome.exitCode, 2) << c.file << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr(c.message)) << c.file;
  }
}

TEST_F(LevelgenCommand, LayersAtTheIntegerLimitsAreGenerated) {
  std::ifstream in(Layout("pyramid_small"));
  auto layout = nlohmann::json::parse(in);
  // These are the smallest and largest 32-bit values, where adding one or taking a difference of
  // layers can overflow. Only the first entry's layer is replaced, so the rest of the pyramid
  // stays ordinary.
  for (const std::int64_t layer : {-2147483648LL, 2147483647LL}) {
    layout[0][1] = layer;
    const auto outcome = RunLevelgen("--layout " + Write("limit.json", layout.dump()) +
                                     " --seed 1 --kinds 12 --json");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    const auto level = nlohmann::json::parse(outcome.output);
    for (const auto& kind : level["kinds"]) {
      EXPECT_GE(kind.get<int>(), 1) << layer;
      EXPECT_LE(kind.get<int>(), 12) << layer;
    }
  }
}

TEST_F(LevelgenCommand, MixedCoversWarnAndDealCompleteLevels) {
  // Entries 6 to 8 are deck tiles on layer 1, each lying between two look tiles below: id 1 is one
  // step from both 0 and 2. Entries 4 and 5 stand two rows away and stay uncovered. Nine tiles
  // make three triples.
  const auto layout =
      Write("mixed.json",
            "[[0,0,1],[2,0,1],[4,0,1],[6,0,1],[100,0,1],[102,0,1],[1,1,0],[3,1,0],[5,1,0]]");
  const auto outcome = RunLevelgen("--layout " + layout + " --seeds 1..60 --json");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_THAT(
      outcome.output,
      HasSubstr("warning: entries 0 and 6 overlap, one a look tile and the other a deck tile"));
  // The warning is printed ahead of the JSON, so parsing starts at the first brace.
  const auto summary = nlohmann::json::parse(outcome.output.substr(outcome.output.find('{')));
  EXPECT_EQ(summary["fallbackRate"], 0.0);
  EXPECT_EQ(summary["clearableRate"], 1.0);
  // The same places with the flags swapped: now look tiles cover deck tiles, and the levels must
  // still be complete.
  const auto reversed = RunLevelgen(
      "--layout " +
      Write("reversed.json",
            "[[0,0,0],[2,0,0],[4,0,0],[6,0,0],[100,0,0],[102,0,0],[1,1,1],[3,1,1],[5,1,1]]") +
      " --seeds 1..60 --json");
  ASSERT_EQ(reversed.exitCode, 0) << reversed.output;
  const auto reversedSummary =
      nlohmann::json::parse(reversed.output.substr(reversed.output.find('{')));
  EXPECT_EQ(reversedSummary["fallbackRate"], 0.0);
  EXPECT_EQ(reversedSummary["clearableRate"], 1.0);
  // A layout without such overlaps must print no warning, or the message would mean nothing.
  EXPECT_THAT(RunLevelgen("--layout " + Layout("medium") + " --seed 1").output,
              testing::Not(HasSubstr("warning")));
}

TEST_F(LevelgenCommand, BadInputIsNamedAndFails) {
  const auto valid = Layout("pyramid_small");
  // Each case breaks one rule and expects the message to name the option, entry or value at fault.
  // In overlap.json, for instance, there are three tiles, so the count is right, but 0 and 51 are
  // the cells (0, 0) and (1, 1) on the same layer.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--layout " + Write("text.json", "not json"), "not JSON"},
      {"--layout " + Write("object.json", "{\"a\":1}"), "must be a JSON list"},
      {"--layout " + Write("pair.json", "[[0,0]]"), "entry 0 must be a list of 3"},
      {"--layout " + Write("float.json", "[[0.5,0,1],[2,0,1],[4,0,1]]"),
       "position id must be a whole number"},
      {"--layout " + Write("two.json", "[[0,0,1],[2,0,1]]"), "at least three"},
      {"--layout " + Write("overlap.json", "[[0,0,1],[51,0,1],[200,0,1]]"), "overlap on layer 0"},
      {"--layout " + dir_.path().string() + "/missing.json", "cannot read"},
      {"--layout " + valid + " --kinds -2", "--kinds: '-2' is not a whole number from 0"},
      {"--layout " + valid + " --hard 12", "--hard must be a level from 0 to 9"},
      {"--layout " + valid + " --curve " + Write("curve.json", "[[0,1]]"),
       "curve entry 0 must be a list of 4"},
      {"--layout " + valid + " --refresh 1,2,x", "'x' is not a whole number"},
      {"--layout " + valid + " --refresh 1,1,1", "--refresh gives 3 kinds for 30 positions"},
      {"--layout " + valid + " --seeds 5..2", "A <= B"},
  };
  for (const auto& c : cases) {
    const auto outcome = RunLevelgen(c.arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.arguments << "\n" << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr(c.message)) << c.arguments;
  }
}

}  // namespace
