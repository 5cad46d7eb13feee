// Levels of layouts whose look and deck tiles never cover each other, compared with the results
// the generator gave before it learnt to keep the two groups' counts apart on layouts where they
// do: on these layouts nothing may change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "level_fixtures.hpp"
#include "levelgen/level_files.hpp"
#include "levelgen/level_run.hpp"

namespace {

using levelgen_testing::DemoLayout;

// PILEWISE_LEVELGEN_DATA is a macro that has to be defined for the build and names the data
// directory.
std::string Data(const std::string& name) {
  return std::string(PILEWISE_LEVELGEN_DATA) + "/" + name;
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ULL;
  // The cast keeps bytes above 127 from being sign-extended, so the hash does not depend on
  // whether char is signed. The product wraps modulo 2^64. The recorded hashes depend on both
  // constants, so neither can change alone.
  for (const char ch : text) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
  return hash;
}

std::string Joined(const std::vector<std::int32_t>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : ",") + std::to_string(values[i]);
  return text;
}

engine::Vector3IntList Layout(const std::string& name) {
  if (name != "large_deck") return DemoLayout(name);
  auto layout = DemoLayout("large");
  // The cells keep the x and y of "large"; just z is made the same for all tiles.
  for (auto& position : layout) position.z = 0;
  return layout;
}

// A variant name not listed here keeps the default kinds and curve of LevelRequest, so a misspelt
// one shows up as a hash mismatch and not as an error.
levelgen::LevelRequest Request(const std::string& layout, const std::string& variant, int seed) {
  levelgen::LevelRequest request;
  request.layout = Layout(layout);
  request.seed = seed;
  if (variant == "hard4") {
    request.kinds = 12;
    request.curve = engine::AnimationCurve::Constant(4.5F / 9.0F);
  } else if (variant == "rising") {
    request.kinds = 7;
    request.curve = levelgen::ReadCurve(Data("rising_curve.json"));
  } else if (variant == "refresh") {
    request.kinds = 5;
    std::vector<std::int32_t> cards;
    // The cards run 1 to 10 and start over: tile 9 gets 10, tile 10 gets 1.
    for (std::size_t i = 0; i < request.layout.size(); ++i)
      cards.push_back(static_cast<std::int32_t>(i % 10 + 1));
    request.refresh = cards;
  }
  return request;
}

TEST(UnchangedLevels, LayoutsWithoutMixedCoversGiveTheRecordedLevels) {
  std::ifstream in(Data("unchanged_levels.txt"));
  ASSERT_TRUE(in) << Data("unchanged_levels.txt");
  std::string line;
  int compared = 0;
  std::map<std::string, engine::Vector3IntList> seen;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string layout, variant, expected;
    int seed = 0;
    fields >> layout >> variant >> seed >> expected;
    const auto run = levelgen::RunLevel(Request(layout, variant, seed));
    // The text hashed is the fallback flag and three lists, such as "0;1,2;3,4;5,6". Its order and
    // separators are part of the recorded data.
    const std::string canonical = std::string(run.fallback ? "1" : "0") + ";" + Joined(run.kinds) +
                                  ";" + Joined(run.hards) + ";" + Joined(run.offsetHards);
    // Sixteen hex digits, padded with zeros, and the terminator.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(canonical)));
    EXPECT_EQ(hash, expected) << line;
    // Each layout is checked once, to confirm that it belongs in this comparison at all.
    if (!seen.contains(layout)) {
      seen.emplace(layout, Layout(layout));
      EXPECT_FALSE(levelgen::FindMixedCover(seen[layout]).has_value()) << layout;
    }
    ++compared;
  }
  // Without the count, a shortened data file would pass with fewer comparisons.
  EXPECT_EQ(compared, 640);
}

}  // namespace
