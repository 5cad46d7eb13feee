/*
 * Runs short Lua scripts against the level generator's bindings and checks what they hand back.
 * The fixture passes kBinders to its base, and most scripts here start with kLayout, so a local
 * named layout is already in scope. Values travel through the script's return list into results,
 * which the tests read by position, so the list and the indices must change together. Scripts
 * meant to fail go through ErrorOf, whose text is searched for a telling word.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "levelgen/levelgen_bindings.hpp"
#include "platform/lua/lua_fixture.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

// The size is written out, so a new binding needs both its entry and a larger number: too many
// entries fail to compile, while too few would leave empty binders at the end.
constexpr std::array<lua::Runtime::Binder, 6> kBinders{
    &lua::RegisterVector3Int,         &lua::RegisterIntList,
    &lua::RegisterVector3IntList,     &lua::RegisterAnimationCurve,
    &RegisterStrictGenerateNewForLua, &RegisterRandomManager};

class LevelgenScript : public lua_testing::LuaFixture {
 protected:
  LevelgenScript() : LuaFixture(kBinders) {}
};

// A 3 x 3 floor with a row of three on top, as scripts build it.
constexpr const char* kLayout = R"(
  local layout = Vector3IntList()
  for row = 0, 2 do
    for col = 0, 2 do layout:Add(Vector3Int(row * 100 + col * 2, 0, 1)) end
  end
  for col = 0, 2 do layout:Add(Vector3Int(51 + col * 2, 1, 1)) end
)";

TEST_F(LevelgenScript, GeneratesAndRefreshesThroughTheFacade) {
  // The second generator is built from the same arguments, so same stays true only if the two
  // deals agree tile by tile. The loop ends at Count - 1 because Get counts from zero.
  const auto results = Run(std::string(kLayout) + R"(
    local curve = AnimationCurve.Linear(0, 0, 1, 1)
    local gen = StrictGenerateNewForLua(layout, curve, 42, 3)
    local kinds = gen:OnRandom()
    local again = StrictGenerateNewForLua(layout, curve, 42, 3):OnRandom()
    local same = kinds.Count == again.Count
    for i = 0, kinds.Count - 1 do same = same and kinds:Get(i) == again:Get(i) end
    local refreshed = gen:OnRefresh(kinds)
    local t = kinds:ToTable()
    return kinds.Count, same, refreshed.Count, gen:GetSeed(), table.concat(t, ","),
           table.concat(refreshed:ToTable(), ",")
  )");
  ASSERT_EQ(results.size(), 6U);
  // Nine floor tiles and the row of three above them make 12.
  EXPECT_EQ(results[0].AsInteger(), 12);
  EXPECT_TRUE(results[1].AsBoolean()) << "same";
  EXPECT_EQ(results[2].AsInteger(), 12);
  EXPECT_EQ(results[3].AsInteger(), 42);
  // Kinds from 1 to 3, three of a kind at a time; the refresh keeps every count.
  const auto counts = [](const std::string& text) {
    std::map<std::string, int> tally;
    std::size_t start = 0;
    // The bound is inclusive and a missing comma counts as the end of the text. For "1,2" the
    // pieces start at 0 and 2, then start becomes 4, past the size of 3, and the loop ends.
    while (start <= text.size()) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      ++tally[text.substr(start, comma - start)];
      start = comma + 1;
    }
    return tally;
  };
  const auto dealt = counts(results[4].AsString());
  for (const auto& [kind, count] : dealt) {
    EXPECT_TRUE(kind == "1" || kind == "2" || kind == "3") << kind;
    EXPECT_EQ(count % 3, 0) << kind;
  }
  EXPECT_EQ(counts(results[5].AsString()), dealt);
  EXPECT_TRUE(log_.Contains("seed42"));
  EXPECT_TRUE(log_.Contains("M3"));
}

TEST_F(LevelgenScript, FailuresAreScriptErrors) {
  // Too few kinds for the layout's triples: the refresh's index error reaches the script.
  EXPECT_THAT(ErrorOf(std::string(kLayout) + R"(
    local gen = StrictGenerateNewForLua(layout, nil, 7, 0)
    gen:OnRandom()
    local cards = IntList()
    for i = 1, 3 do cards:Add(5) end
    gen:OnRefresh(cards)
  )"),
              testing::HasSubstr("OnRefresh"));
  EXPECT_THAT(ErrorOf(R"(
    local layout = Vector3IntList()
    layout:Add(Vector3Int(0, 0, 1))
    StrictGenerateNewForLua(layout, nil, 1, 0):OnRandom()
  )"),
              testing::HasSubstr("HardCurve"));
  // The runtime carries on after both.
  EXPECT_EQ(Run("return 1 + 1").at(0).AsInteger(), 2);
}

// Layouts arrive from scripts as they arrive from files: layers at the integer limits are
// generated soundly, and stacks past the generator's bounds are script errors, not crashes.
TEST_F(LevelgenScript, HostileLayoutsAreLevelsOrScriptErrors) {
  const auto results = Run(std::string(kLayout) + R"(
    layout:Add(Vector3Int(700, -2147483648, 1))
    layout:Add(Vector3Int(800, 2147483647, 0))
    layout:Add(Vector3Int(2147483647, 0, 1))
    local kinds = StrictGenerateNewForLua(layout, nil, 3, 12):OnRandom()
    local low, high = 99, -99
    for i = 0, kinds.Count - 1 do
      low = math.min(low, kinds:Get(i))
      high = math.max(high, kinds:Get(i))
    end
    return kinds.Count, low, high
  )");
  ASSERT_EQ(results.size(), 3U);
  // The twelve tiles of kLayout and the three added here. This count also rules out an empty deal,
  // which would leave low at 99 and high at -99 and so pass both bounds below.
  EXPECT_EQ(results[0].AsInteger(), 15);
  EXPECT_GE(results[1].AsInteger(), 1);
  EXPECT_LE(results[2].AsInteger(), 12);
  EXPECT_THAT(ErrorOf(R"(
    local tower = Vector3IntList()
    for layer = 0, 2999 do tower:Add(Vector3Int(0, layer, 1)) end
    StrictGenerateNewForLua(tower, nil, 1, 12):OnRandom()
  )"),
              testing::HasSubstr("too deep"));
  EXPECT_EQ(Run("return 1 + 1").at(0).AsInteger(), 2);
}

TEST_F(LevelgenScript, TimeSeedAndScriptRandoms) {
  const auto results = Run(std::string(kLayout) + R"(
    local gen = StrictGenerateNewForLua(layout, nil, -1, -1)
    local a, b = RandomManager.CreateRandom(9), RandomManager.CreateRandom(9)
    local same = true
    for i = 1, 20 do same = same and a:Next(1, 7) == b:Next(1, 7) end
    local x = a:Next(5)
    local d = a:NextDouble()
    return gen:GetSeed() >= 0, same, x >= 0 and x < 5, d >= 0 and d < 1, a:Next() >= 0
  )");
  ASSERT_EQ(results.size(), 5U);
  // The script has turned its draws into booleans, so no value of the random sequence is fixed
  // here; the index printed on failure tells which returned condition was false.
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_TRUE(results[i].AsBoolean()) << i;
  EXPECT_TRUE(log_.Contains("gen seed  "));
  EXPECT_THAT(ErrorOf("RandomManager.CreateRandom(1):Next(3, 2)"), testing::HasSubstr("minValue"));
}

}  // namespace
