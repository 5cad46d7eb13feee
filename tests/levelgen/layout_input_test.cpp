// Layout files come from outside: every malformed one is refused with a message that names the
// problem and stays short, whatever the file holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "level_fixtures.hpp"
#include "levelgen/level_files.hpp"

namespace {

using levelgen::LevelInputError;
using testing::HasSubstr;

// Runs both parsing and checking, since some faults show only once the whole layout is known. Any
// other exception type escapes and fails the test, and "accepted" matches none of the expected
// messages.
std::string RefusalOf(const std::string& text) {
  try {
    levelgen::CheckLayout(levelgen::ParseLayout(text));
  } catch (const LevelInputError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(LayoutInput, MalformedLayoutsAreRefusedWithAShortMessage) {
  // About a million characters, so a message that quoted the input would break the length limit
  // below.
  const std::string hugeText(1 << 20, 'x');
  // Several cases sit just past a limit: 2147483648 is one above the largest 32-bit value, and
  // 1e400 is too large for a double. Ids 0 and 10001 look far apart but map to the neighbouring
  // cells (0, 0) and (-1, 0), so they overlap.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {std::string(80000, '['), "nests lists deeper than a list of lists"},
      {"[[[0],0,1]]", "nests lists deeper"},
      {"[[{\"a\":1},0,1]]", "nests lists deeper"},
      {"[[0,0,1],[2,0,1],[1e400,0,1]]", "holds a number out of range"},
      {"[[0,2147483648,1],[2,0,1],[4,0,1]]", "entry 0 layer is out of the 32-bit range"},
      {"[[0,-2147483649,1],[2,0,1],[4,0,1]]", "entry 0 layer is out of the 32-bit range"},
      {"[[0,0,18446744073709551615],[2,0,1],[4,0,1]]", "entry 0 look is out of the 32-bit range"},
      {"[[0,0,1],[2.5,0,1],[4,0,1]]", "entry 1 position id must be a whole number, not a fraction"},
      {"[[0,0,1],[2,0,1],[4,0,\"" + hugeText + "\"]]",
       "entry 2 look must be a whole number, not a string"},
      {"[\"" + hugeText + "\"]", "entry 0 must be a list of 3 numbers, not a string"},
      {"[\"" + hugeText, "is not JSON"},
      {"[[0,0,1],[2,0,1],[4,0,1],[6,0,1]]", "a whole number of triples"},
      {"[[0,0,1],[2,0,1],[10001,0,1]]", "overlap on layer 0"},
      {"[[30000,5,1],[2,7,1],[1,5,0]]",
       "positions 30000 (entry 0) and 1 (entry 2) overlap on layer 5"},
  };
  for (const auto& c : cases) {
    const std::string refusal = RefusalOf(c.text);
    EXPECT_THAT(refusal, HasSubstr(c.message)) << c.text.substr(0, 80);
    EXPECT_LT(refusal.size(), 200U) << c.text.substr(0, 80);
  }
}

TEST(LayoutInput, LayersAndIdsAtTheIntegerLimitsAreLayouts) {
  // The two extreme layers differ by 4294967295, more than a 32-bit subtraction can hold, and the
  // check still has to accept them. The third entry makes up a whole triple.
  const auto layout =
      levelgen::ParseLayout("[[-2147483648,-2147483648,1],[2147483647,2147483647,0],[4,0,1]]");
  ASSERT_EQ(layout.size(), 3U);
  EXPECT_EQ(layout[0], (engine::Vector3Int{-2147483648, -2147483648, 1}));
  EXPECT_EQ(layout[1], (engine::Vector3Int{2147483647, 2147483647, 0}));
  EXPECT_NO_THROW(levelgen::CheckLayout(layout));
}

TEST(LayoutInput, CurvesRefuseNumbersBeyondAFloat) {
  // 1e39 fits in a double but is above the largest float, about 3.4e38.
  EXPECT_THROW(levelgen::ParseCurve("[[0,1e39,0,0]]"), LevelInputError);
  EXPECT_THROW(levelgen::ParseCurve("[[[0],1,0,0]]"), LevelInputError);
  EXPECT_EQ(levelgen::ParseCurve("[[0,0.5,0,0]]").Evaluate(0), 0.5F);
}

TEST(LayoutInput, MixedCoversAreFoundBetweenOverlappingLookAndDeckTiles) {
  // Entry 3 is a deck tile at (1, 0) on layer 1 and overlaps the look tiles 0 and 1 below it; the
  // pair with the lowest indices is expected.
  EXPECT_EQ(levelgen::FindMixedCover(
                {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}, {1, 1, 0}, {100, 0, 0}, {200, 1, 1}}),
            (std::pair<std::size_t, std::size_t>{0, 3}));
  // Look over deck is as mixed as deck over look; far apart, the two groups do not mix.
  EXPECT_EQ(levelgen::FindMixedCover({{1, 0, 0}, {0, 1, 1}, {500, 0, 1}}),
            (std::pair<std::size_t, std::size_t>{0, 1}));
  // Look covers look and deck covers deck here, and the two stacks are three or more columns
  // apart.
  EXPECT_FALSE(
      levelgen::FindMixedCover({{0, 0, 1}, {51, 1, 1}, {4, 0, 0}, {55, 1, 0}}).has_value());
  for (const char* name : {"pyramid_small", "medium", "large"})
    EXPECT_FALSE(levelgen::FindMixedCover(levelgen_testing::DemoLayout(name)).has_value()) << name;
}

}  // namespace
