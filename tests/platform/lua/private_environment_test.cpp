/*
 * Checks environments that give a script its own globals on top of the shared ones. Each is a
 * table passed to DoString as the chunk's _ENV: writes land in it, missing names are looked up in
 * the real globals through its metatable, and target holds the value given at creation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "lua_fixture.hpp"
#include "platform/lua/private_environment.hpp"
#include "platform/lua/runtime.hpp"

namespace {

using lua_testing::LuaFixture;

class PrivateEnvironmentTest : public LuaFixture {
 protected:
  // Makes the value a script will see as target; the name lets a test tell which owner it got.
  lua::Table Owner(const std::string& name) {
    lua::Table owner = runtime_.NewTable();
    owner.Set("name", name);
    return owner;
  }
};

TEST_F(PrivateEnvironmentTest, ReadsFallBackToTheLiveGlobalsAndAssignmentsStayInside) {
  const lua::Table env = lua::NewPrivateEnvironment(runtime_, Owner("panel"));
  // Set after the environment was made: the fallback is the global table itself, not a copy.
  runtime_.SetGlobal("shared", 7);

  const auto results = runtime_.DoString(
      "mine = shared + 1\n"
      "return target.name, rawget(_ENV, 'shared'), rawequal(getmetatable(_ENV).__index, _G)",
      "Assets/LuaScripts/ui/panel.lua.txt", env);

  ASSERT_EQ(results.size(), 3U);
  // The script reads shared as 7 through the fallback and stores 8 in its own table. The rawget,
  // which skips the metatable, finds nil, so shared was never copied in.
  EXPECT_EQ(results[0].AsString(), "panel");
  EXPECT_TRUE(results[1].IsNil());
  EXPECT_TRUE(results[2].AsBoolean()) << "rawequal(getmetatable(_ENV).__index, _G)";
  EXPECT_EQ(env.Get<int>("mine"), 8);
  EXPECT_TRUE(runtime_.GetGlobal("mine").IsNil());
  EXPECT_TRUE(runtime_.GetGlobal("target").IsNil());
}

TEST_F(PrivateEnvironmentTest, EachScriptGetsItsOwnEnvironmentAndTarget) {
  const lua::Table first = lua::NewPrivateEnvironment(runtime_, Owner("first"));
  const lua::Table second = lua::NewPrivateEnvironment(runtime_, Owner("second"));
  const char* const script = "runs = (runs or 0) + 1 return runs, target.name";

  runtime_.DoString(script, "script", first);
  const auto again = runtime_.DoString(script, "script", first);
  const auto other = runtime_.DoString(script, "script", second);

  // The first run leaves runs at 1 in its environment, so the second returns 2. The other
  // environment finds runs neither in itself nor in the globals and starts again at 1.
  EXPECT_EQ(again.at(0).AsInteger(), 2);
  EXPECT_EQ(again.at(1).AsString(), "first");
  EXPECT_EQ(other.at(0).AsInteger(), 1);
  EXPECT_EQ(other.at(1).AsString(), "second");
}

TEST_F(PrivateEnvironmentTest, TheHostHoldsOnlyTheEnvironmentNotItsMetatable) {
  // Each environment keeps a weak probe on its metatable; one script then drops the metatable.
  // Were the host still holding it, the collection would leave the probe filled.
  const char* const probe =
      "Probe = setmetatable({}, { __mode = 'v' })\n"
      "Probe[1] = getmetatable(_ENV)\n";
  const lua::Table kept = lua::NewPrivateEnvironment(runtime_, Owner("kept"));
  const lua::Table dropped = lua::NewPrivateEnvironment(runtime_, Owner("dropped"));
  runtime_.DoString(probe, "kept", kept);
  runtime_.DoString(std::string("local drop = setmetatable\n") + probe + "drop(_ENV, nil)",
                    "dropped", dropped);

  // Run uses the shared globals, so collectgarbage is still found although the dropped environment
  // has lost its fallback.
  Run("collectgarbage()");

  // The kept environment is the control: its metatable is still in use, so the weak entry must
  // survive the same collection that empties the other.
  EXPECT_FALSE(kept.Get("Probe").AsTable().Get(1).IsNil());
  EXPECT_TRUE(dropped.Get("Probe").AsTable().Get(1).IsNil());
  EXPECT_FALSE(dropped.GetMetatable().IsValid());
}

TEST_F(PrivateEnvironmentTest, ADisposedRuntimeGivesAnError) {
  // TearDown skips its stack check on a disposed runtime. The target is a plain 1, because an
  // Owner table would itself need a live runtime.
  runtime_.Dispose();
  EXPECT_THROW(lua::NewPrivateEnvironment(runtime_, 1), lua::Error);
}

}  // namespace
