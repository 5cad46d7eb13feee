/*
 * Runs small Lua scripts against the bound vector, list, curve and runtime-handle types and
 * compares what they return with C++ values. Scripts go through Run, whose results come back in
 * the order of the script's return list, or through ErrorOf when a script is meant to fail. Echo
 * is the host side of the exchange: it takes a list built in Lua, answers with another, and hands
 * out a handle to the runtime that gRuntime points at while a test lives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lua_fixture.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/runtime_handle.hpp"

namespace {

using ::testing::HasSubstr;

using lua_testing::LuaFixture;

// Stands for a host facade that takes the script's layout and answers with a list.
struct Echo {
  static engine::IntList Sums(const engine::Vector3IntList& cells) {
    engine::IntList sums;
    for (const auto& cell : cells) sums.push_back(cell.x + cell.y + cell.z);
    return sums;
  }
};

// Env's lambda captures nothing, so the running test's runtime has to reach it through a global.
// It is borrowed from the fixture and null between tests.
lua::Runtime* gRuntime = nullptr;

// Env reads gRuntime when a script calls it, not when it is bound, so binding may happen before
// the pointer is set.
void BindEcho(lua::Registry& registry) {
  lua::ClassBinding<Echo>(registry, "Echo")
      .StaticMethod("Sums", &Echo::Sums)
      .StaticMethod("Env", [] { return lua::RuntimeHandle(*gRuntime); });
}

constexpr std::array<lua::Runtime::Binder, 6> kBinders{
    &lua::RegisterVector3Int,     &lua::RegisterIntList, &lua::RegisterVector3IntList,
    &lua::RegisterAnimationCurve, &lua::RegisterLuaEnv,  &BindEcho};

class PlatformTypesTest : public LuaFixture {
 protected:
  // The base is built first, so runtime_ already exists when its address is taken. The destructor
  // body clears the pointer before the base destroys runtime_.
  PlatformTypesTest() : LuaFixture(kBinders) { gRuntime = &runtime_; }
  ~PlatformTypesTest() override { gRuntime = nullptr; }
};

// The list goes 10, 30, then 10, 20, 30, then 10, 20, 30, 40, since inserting at Count appends.
// RemoveAt(0) and Set(0, 21) leave 21, 30, 40. ToTable gives an ordinary Lua table counted from 1,
// so t[3] is what Get(2) returns.
TEST_F(PlatformTypesTest, IntListOperationsUseZeroBasedIndices) {
  const auto results = Run(R"(
    local list = IntList()
    list:Add(10); list:Add(30)
    list:Insert(1, 20)
    list:Insert(3, 40)
    list:RemoveAt(0)
    list:Set(0, 21)
    local t = list:ToTable()
    return list.Count, list:Get(0), list:Get(2), #t, t[1], t[3]
  )");
  const std::vector<std::int64_t> expected{3, 21, 40, 3, 21, 40};
  ASSERT_EQ(results.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(results[i].AsInteger(), expected[i]) << "result " << i;
  }
  EXPECT_EQ(Run("local l = IntList(); l:Add(1); l:Clear(); return l.Count").at(0).AsInteger(), 0);
}

TEST_F(PlatformTypesTest, ListIndicesOutOfRangeAreScriptErrors) {
  struct Case {
    const char* code;
    const char* message;
  };
  // Get, Set and RemoveAt already fail at an index equal to Count, whereas Insert accepts that
  // one, so its failing case is 1 on an empty list.
  const Case cases[] = {
      {"IntList():Get(0)", "index 0 is out of range (Count 0)"},
      {"local l = IntList(); l:Add(1); l:Set(1, 5)", "index 1 is out of range (Count 1)"},
      {"local l = IntList(); l:Add(1); l:Get(-1)", "index -1 is out of range (Count 1)"},
      {"IntList():RemoveAt(0)", "index 0 is out of range (Count 0)"},
      {"IntList():Insert(1, 5)", "index 1 is out of range (Count 0)"},
      {"Vector3IntList():Get(0)", "index 0 is out of range (Count 0)"},
      {"IntList().Count = 3", "Count is read-only"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.message)) << c.code;
  }
}

TEST_F(PlatformTypesTest, Vector3IntListHoldsCopiesOfVectorValues) {
  const auto results = Run(R"(
    local list = Vector3IntList()
    local v = Vector3Int(1, 2, 3)
    list:Add(v)
    v.x = 100                      -- the list kept its own copy
    list:Insert(0, Vector3Int(4, 5, 6))
    local got = list:Get(1)
    got.y = 200                    -- and hands out copies
    local t = list:ToTable()
    return list.Count, list:Get(1).x, list:Get(1).y, t[1].z, t[2].x, Vector3Int().x
  )");
  // The list ends as (4, 5, 6), (1, 2, 3). Writing 100 to v and 200 to got changes neither
  // element, so Get(1) still reads x 1 and y 2.
  const std::vector<std::int64_t> expected{2, 1, 2, 6, 1, 0};
  ASSERT_EQ(results.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(results[i].AsInteger(), expected[i]) << "result " << i;
  }
  EXPECT_TRUE(Run("return Vector3Int(1, 2, 3) == Vector3Int(1, 2, 3)").at(0).AsBoolean());
  EXPECT_FALSE(Run("return Vector3Int(1, 2, 3) == Vector3Int(1, 2, 4)").at(0).AsBoolean());
  // Comparing different bound types answers false and raises no error.
  EXPECT_FALSE(Run("return Vector3Int() == IntList()").at(0).AsBoolean());
  EXPECT_THAT(ErrorOf("Vector3IntList():Add(5)"), HasSubstr("Vector3Int expected, got number"));
}

TEST_F(PlatformTypesTest, ScriptBuiltLayoutReachesTheHostAndAListComesBack) {
  const auto results = Run(R"(
    local cells = Vector3IntList()
    cells:Add(Vector3Int(1, 0, 0)); cells:Add(Vector3Int(2, 3, 1))
    local sums = Echo.Sums(cells)
    return sums.Count, sums:Get(1)
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 2);
  // The second cell, (2, 3, 1), sums to 6; Get(1) is the second entry because list indices start
  // at 0.
  EXPECT_EQ(results.at(1).AsInteger(), 6);
}

TEST_F(PlatformTypesTest, AnimationCurveKeysEvaluateAndLinear) {
  const auto results = Run(R"(
    local flat = AnimationCurve()
    flat:AddKey(0, 1)
    flat:AddKey(1, 3)
    local steep = AnimationCurve()
    steep:AddKey(0, 0, 0, 2)
    steep:AddKey(1, 1, 2, 0)
    local line = AnimationCurve.Linear(0, 0, 2, 10)
    return flat:Evaluate(0), flat:Evaluate(1), flat:Evaluate(0.5), steep:Evaluate(0.25),
           line:Evaluate(1), flat.length
  )");
  ASSERT_EQ(results.size(), 6u);
  EXPECT_FLOAT_EQ(static_cast<float>(results[0].AsNumber()), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(results[1].AsNumber()), 3.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(results[2].AsNumber()), 2.0f);
  // The Hermite basis on [0, 1]: the end value 1 weighs h01, both tangents of 2 weigh h10, h11.
  const float t = 0.25f;
  const float h10 = t * t * t - 2 * t * t + t;
  const float h01 = -2 * t * t * t + 3 * t * t;
  const float h11 = t * t * t - t * t;
  // AddKey takes time, value, in tangent, out tangent, so this segment leaves the first key with
  // slope 2 and enters the second with slope 2. At 0.25 the weights are 0.140625, 0.15625 and
  // -0.046875, which makes 0.15625 + 0.28125 - 0.09375 = 0.34375.
  EXPECT_NEAR(results[3].AsNumber(), h01 + 2 * h10 + 2 * h11, 1e-5);
  EXPECT_FLOAT_EQ(static_cast<float>(results[4].AsNumber()), 5.0f);
  EXPECT_EQ(results[5].AsInteger(), 2);
}

// Curves from keyframes in any order, their keys as copies, and the eased and flat helpers: an
// eased curve has flat ends, so its value at a quarter is the Hermite h01 weight, 0.15625.
TEST_F(PlatformTypesTest, AnimationCurvesFromKeyframes) {
  const auto results = Run(R"(
    local curve = AnimationCurve(Keyframe(1, 10), Keyframe(0, 0, 0, 0), Keyframe(1, 99))
    local keys = curve.keys
    keys[1].value = 50
    local k = Keyframe(2, 4, 1, 3)
    curve:AddKey(k)
    return curve.length, curve.keys[1].value, curve.keys[2].value, curve.keys[3].outTangent,
           AnimationCurve.EaseInOut(0, 0, 1, 1):Evaluate(0.25),
           AnimationCurve.EaseInOut(0, 0, 1, 1):Evaluate(2),
           AnimationCurve.Constant(0, 4, 7):Evaluate(3), #keys
  )");
  // Keys are sorted by time, and of the two at time 1 the first given, value 10, stays while 99 is
  // dropped. Setting keys[1].value to 50 touches a copy, so the curve still reads 0 there, and
  // #keys stays 2 after AddKey makes the curve's length 3. Evaluating the eased curve at 2, past
  // its last key, holds the end value 1.
  const std::vector<double> expected{3, 0, 10, 3, 0.15625, 1, 7, 2};
  ASSERT_EQ(results.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(results[i].AsNumber(), expected[i], 1e-6) << "result " << i;
  }
  EXPECT_THAT(ErrorOf("AnimationCurve(Keyframe(0, 0), 5)"),
              HasSubstr("takes Keyframes, not a number"));
  // In Lua 0/0 is NaN, which has no place in an order by time, so the keyframe is refused.
  EXPECT_THAT(ErrorOf("AnimationCurve(Keyframe(0/0, 0))"), HasSubstr("time"));
}

TEST_F(PlatformTypesTest, ScriptsReachTheirOwnRuntime) {
  // The handle leads back to the runtime already executing this script, so DoString, Tick and
  // FullGc are all called from inside a running chunk. The inner chunk sees fromEnv as a global
  // and its two results arrive packed in one table.
  const auto results = Run(R"(
    local env = Echo.Env()
    env.Global.fromEnv = 5
    local results = env:DoString("return fromEnv + 1, 'two'", "inner")
    env:Tick()
    env:FullGc()
    return #results, results[1], results[2], env:NewTable() ~= nil
  )");
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].AsInteger(), 2);
  EXPECT_EQ(results[1].AsInteger(), 6);
  EXPECT_EQ(results[2].AsString(), "two");
  EXPECT_TRUE(results[3].AsBoolean()) << "env:NewTable() ~= nil";
  // The error crosses both the inner and the outer chunk and keeps the inner chunk's name and
  // line.
  EXPECT_THAT(ErrorOf("Echo.Env():DoString('error(\"deep\")', 'inner')"),
              HasSubstr("inner:1: deep"));
}

}  // namespace
