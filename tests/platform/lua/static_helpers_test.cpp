/*
 * Evaluates small Lua expressions through the bound helper classes and compares the results with
 * numbers worked out by hand. Most checks are table rows: the text is put into a chunk, run by the
 * fixture, and its results are read back as numbers, with the expression as the failure message.
 * Misuse goes through ErrorOf, which gives the error text to search. One fixture binds the maths,
 * settings and clock helpers, the other the two float vectors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

// The size must match the list: a larger one would compile and leave null function pointers at the
// end.
constexpr std::array<lua::Runtime::Binder, 3> kBinders{
    &lua::RegisterMathf, &lua::RegisterPlayerPrefs, &lua::RegisterTime};

class StaticHelpersTest : public LuaFixture {
 protected:
  // The store is reached through static calls and so does not belong to the fixture; it is opened
  // in memory on both sides of a test to keep settings from passing between tests.
  StaticHelpersTest() : LuaFixture(kBinders) { engine::PlayerPrefs::OpenInMemory(); }
  ~StaticHelpersTest() override { engine::PlayerPrefs::OpenInMemory(); }
};

// Each expression against what it must give, the boundaries where the helpers differ from a
// naive formula included.
TEST_F(StaticHelpersTest, MathfGivesTheValuesScriptsExpect) {
  // Lerp limits its factor to 1, so 10 to 20 at 1.5 stops at 20, while LerpUnclamped goes on to
  // 25. InverseLerp over an empty range gives 0 instead of dividing by zero. Halves round to the
  // even neighbour: 2.5 to 2, 3.5 to 4. Too large a value stops at the 32-bit maximum and NaN
  // becomes 0. Repeat stays positive, so -1 in a length of 4 is 3; PingPong turns back at 3, so 5
  // is 2 past the turn and gives 1.
  const struct {
    const char* expression;
    // Expressions that give a boolean end in "and 1 or 0" so that they fit this column.
    double expected;
  } cases[] = {
      {"Mathf.Clamp(5, 0, 3)", 3},
      {"Mathf.Clamp(-1, 0, 3)", 0},
      {"Mathf.Lerp(10, 20, 1.5)", 20},
      {"Mathf.LerpUnclamped(10, 20, 1.5)", 25},
      {"Mathf.InverseLerp(2, 2, 7)", 0},
      {"Mathf.InverseLerp(0, 10, 2.5)", 0.25},
      {"Mathf.MoveTowards(0, 10, 3)", 3},
      {"Mathf.MoveTowards(9, 10, 3)", 10},
      {"Mathf.MoveTowards(0, -10, 4)", -4},
      {"Mathf.RoundToInt(2.5)", 2},
      {"Mathf.RoundToInt(3.5)", 4},
      {"Mathf.FloorToInt(-0.5)", -1},
      {"Mathf.CeilToInt(1e30)", 2147483647},
      {"Mathf.RoundToInt(0/0)", 0},
      {"Mathf.Repeat(-1, 4)", 3},
      {"Mathf.PingPong(5, 3)", 1},
      {"Mathf.Sign(0)", 1},
      {"Mathf.Sign(-2)", -1},
      {"Mathf.Max(2, 7)", 7},
      {"Mathf.Approximately(0.1 + 0.2, 0.3) and 1 or 0", 1},
      {"Mathf.Approximately(1, 1.01) and 1 or 0", 0},
  };
  for (const auto& c : cases) {
    const auto results = Run(std::string("return ") + c.expression);
    // Fatal, because the next line indexes the first result.
    ASSERT_EQ(results.size(), 1U) << c.expression;
    EXPECT_NEAR(results[0].AsNumber(), c.expected, 1e-5) << c.expression;
  }
  EXPECT_NEAR(Run("return Mathf.PI")[0].AsNumber(), 3.14159265, 1e-6);
  EXPECT_THAT(ErrorOf("Mathf.PI = 3"), HasSubstr("read-only"));
  // Lua converts numeric strings by itself, so the text has to be one that is no number.
  EXPECT_THAT(ErrorOf("Mathf.Clamp('x', 0, 1)"), HasSubstr("number"));
}

// The scripts' settings are the host's settings store: what one side writes the other reads,
// defaults apply to missing keys only, and deleting takes a key away.
TEST_F(StaticHelpersTest, PlayerPrefsIsTheHostsSettingsStore) {
  engine::PlayerPrefs::SetInt("coins", 40);
  // The script reads coins before deleting the key, so it returns the host's 40 and not the
  // default 7, while HasKey, asked afterwards, is already false.
  const auto results = Run(R"(
    PlayerPrefs.SetString("name", "tile")
    PlayerPrefs.SetFloat("volume", 0.5)
    local coins = PlayerPrefs.GetInt("coins", 7)
    local missing = PlayerPrefs.GetInt("lives", 3)
    local plain = PlayerPrefs.GetString("nothing")
    PlayerPrefs.DeleteKey("coins")
    return coins, missing, plain, PlayerPrefs.HasKey("coins"), PlayerPrefs.GetFloat("volume")
  )");
  ASSERT_EQ(results.size(), 5U);
  EXPECT_EQ(results[0].AsInteger(), 40);
  EXPECT_EQ(results[1].AsInteger(), 3);
  EXPECT_EQ(results[2].AsString(), "");
  EXPECT_FALSE(results[3].AsBoolean());
  EXPECT_NEAR(results[4].AsNumber(), 0.5, 1e-6);
  EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "tile");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("coins"));
}

// With no engine running, the clock reads as before the first frame, and scripts cannot set it
// (timeScale, which they may set, is tested with an engine).
TEST_F(StaticHelpersTest, TimeReadsTheFrameClockAndRefusesWrites) {
  const auto results = Run("return Time.frameCount, Time.deltaTime, Time.timeScale");
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[0].AsInteger(), 0);
  EXPECT_EQ(results[1].AsNumber(), 0);
  EXPECT_EQ(results[2].AsNumber(), 1);
  // One chunk for each member, since the first error ends a chunk and would hide the others.
  for (const char* member : {"time", "deltaTime", "frameCount"}) {
    EXPECT_THAT(ErrorOf(std::string("Time.") + member + " = 2"), HasSubstr("read-only")) << member;
  }
}

}  // namespace

namespace {

// Both types are bound because one test adds a Vector2 to a Vector3 to see it refused.
constexpr std::array<lua::Runtime::Binder, 2> kVectorBinders{&lua::RegisterVector3,
                                                             &lua::RegisterVector2};

class Vector3ScriptTest : public LuaFixture {
 protected:
  Vector3ScriptTest() : LuaFixture(kVectorBinders) {}
};

// Operators and helpers on values, a number on either side of *, and the degenerate vector.
TEST_F(Vector3ScriptTest, OperatorsAndHelpersComputeOnCopies) {
  // Normalizing (3, 0, 4) divides by its length 5 and gives (0.6, 0, 0.8); the zero vector has no
  // direction and stays zero instead of turning into NaN. Lerp with factor 2 stops at the end
  // point.
  const struct {
    const char* expression;
    double x, y, z;
  } cases[] = {
      {"Vector3(1, 2, 3) + Vector3(10, 20, 30)", 11, 22, 33},
      {"Vector3(1, 2, 3) - Vector3.one", 0, 1, 2},
      {"Vector3(1, 2, 3) * 2", 2, 4, 6},
      {"2 * Vector3(1, 2, 3)", 2, 4, 6},
      {"Vector3(2, 4, 6) / 2", 1, 2, 3},
      {"-Vector3(1, -2, 3)", -1, 2, -3},
      {"Vector3(3, 0, 4).normalized", 0.6, 0, 0.8},
      {"Vector3.zero.normalized", 0, 0, 0},
      {"Vector3.Cross(Vector3.right, Vector3.up)", 0, 0, 1},
      {"Vector3.Lerp(Vector3.zero, Vector3(10, 10, 10), 2)", 10, 10, 10},
  };
  for (const auto& c : cases) {
    // The local makes the expression run once, so the three components come from the same value.
    const auto results = Run(std::string("local v = ") + c.expression + " return v.x, v.y, v.z");
    ASSERT_EQ(results.size(), 3U) << c.expression;
    EXPECT_NEAR(results[0].AsNumber(), c.x, 1e-5) << c.expression;
    EXPECT_NEAR(results[1].AsNumber(), c.y, 1e-5) << c.expression;
    EXPECT_NEAR(results[2].AsNumber(), c.z, 1e-5) << c.expression;
  }
  // Changing b must leave a.x at 1, which shows that + returns a new vector even when it adds
  // zero. The lengths are 3-4-5 triangles, the dot product is 1 + 2 + 3, and == compares
  // components, since its operands are separate objects.
  const auto results = Run(R"(
    local a = Vector3(1, 2, 3)
    local b = a + Vector3.zero
    b.x = 9
    return a.x, Vector3(3, 0, 4).magnitude, Vector3.Distance(Vector3.zero, Vector3(0, 3, 4)),
           Vector3.Dot(a, Vector3.one), a == Vector3(1, 2, 3)
  )");
  ASSERT_EQ(results.size(), 5U);
  EXPECT_EQ(results[0].AsNumber(), 1);
  EXPECT_NEAR(results[1].AsNumber(), 5, 1e-6);
  EXPECT_NEAR(results[2].AsNumber(), 5, 1e-6);
  EXPECT_NEAR(results[3].AsNumber(), 6, 1e-6);
  EXPECT_TRUE(results[4].AsBoolean());
  EXPECT_THAT(ErrorOf("return Vector3(1, 2, 3) * 'x'"), HasSubstr("number"));
  EXPECT_THAT(ErrorOf("return Vector3(1, 2, 3) + 1"), HasSubstr("Vector3"));
  // Scripts share these constants, so an assignment that went through would change them for later
  // code.
  EXPECT_THAT(ErrorOf("Vector3.zero = Vector3.one"), HasSubstr("read-only"));
}

TEST_F(Vector3ScriptTest, Vector2HasTheSameOperatorsAndHelpers) {
  // Lerp a quarter of the way from zero to (4, 8) gives (1, 2).
  const struct {
    const char* expression;
    double x, y;
  } cases[] = {
      {"Vector2(1, 2) + Vector2(10, 20)", 11, 22},
      {"Vector2(1, 2) - Vector2.one", 0, 1},
      {"3 * Vector2(1, 2)", 3, 6},
      {"Vector2(2, 4) / 2", 1, 2},
      {"-Vector2(1, -2)", -1, 2},
      {"Vector2(0, 5).normalized", 0, 1},
      {"Vector2.Lerp(Vector2.zero, Vector2(4, 8), 0.25)", 1, 2},
  };
  for (const auto& c : cases) {
    const auto results = Run(std::string("local v = ") + c.expression + " return v.x, v.y");
    ASSERT_EQ(results.size(), 2U) << c.expression;
    EXPECT_NEAR(results[0].AsNumber(), c.x, 1e-5) << c.expression;
    EXPECT_NEAR(results[1].AsNumber(), c.y, 1e-5) << c.expression;
  }
  EXPECT_NEAR(Run("return Vector2.Distance(Vector2.zero, Vector2(3, 4))")[0].AsNumber(), 5, 1e-6);
  // The vector types do not convert into each other; the error names the type of the left operand.
  EXPECT_THAT(ErrorOf("return Vector2(1, 2) + Vector3(1, 2, 3)"), HasSubstr("Vector2"));
}

}  // namespace
