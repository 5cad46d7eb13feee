#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/xlua_manager.hpp"
#include "platform/engine/player_prefs.hpp"
#include "script_host_fixture.hpp"

namespace {

using core_testing::ScriptHostTest;
using engine::LogType;

constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";

// Script routines left waiting on the script host when their runtime goes: one counts its
// frames in the settings store (which outlives the runtime), one clears the runtime from inside
// its own step, and one waits on a host routine that ends only after the runtime has gone.
TEST_F(ScriptHostTest, ScriptRoutinesEndSafelyWhenTheirRuntimeIsCleared) {
  Pack({{kGlobal, R"(
    target:StartCoroutine(Routine.FromFunction(function()
      local frames = 0
      while true do
        frames = frames + 1
        AppConfig.SetConfigInt("waiting", frames, false)
        coroutine.yield()
      end
    end))
    target:StartCoroutine(Routine.FromFunction(function()
      coroutine.yield(CheckHotfix.TimeoutHelper(function() end))
      AppConfig.SetConfigInt("afterHostRoutine", 1, false)
    end))
    target:StartCoroutine(Routine.FromFunction(function()
      coroutine.yield(0.1)
      target:ClearLuaEnv()
      AppConfig.SetConfigInt("clearedInside", 1, false)
      coroutine.yield()
      AppConfig.SetConfigInt("resumedAfterClear", 1, false)
    end))
    return {}, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->GetLuaEnv(), nullptr);
  Frames(12);
  EXPECT_EQ(host->GetLuaEnv(), nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("clearedInside"), 1);
  const int waited = engine::PlayerPrefs::GetInt("waiting");
  EXPECT_GT(waited, 5);
  Frames(60 * 6);
  EXPECT_TRUE(log.Contains("CheckHotFix TimeoutHelper")) << "the host routine has ended";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("waiting"), waited);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("resumedAfterClear"), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("afterHostRoutine"), 0);
  EXPECT_EQ(log.Count(LogType::Error, "Lua routine error"), 0);
  EXPECT_EQ(log.Count(LogType::Exception, ""), 0);
}

}  // namespace
