/*
 * Gives the host global scripts that restart, clear or misconfigure the runtime they run in, and
 * checks what it refuses and what state it is left in. A test packs a script under the global
 * script's address, calls StartGame for the host, then reads the script's globals through
 * scriptEnv or looks for its messages in the log. The log is the only witness once a script's
 * runtime is gone. Several tests end by running a few more frames, so that a host left half
 * started has to survive its update loop as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/xlua_manager.hpp"
#include "script_host_fixture.hpp"

namespace {

using core_testing::ScriptHostTest;
using engine::LogType;
using ::testing::HasSubstr;

constexpr const char* kGlobal = "Assets/LuaScripts/global/Global.lua.txt";

// The same refusal is met in two ways: the first script catches it with pcall and its start
// completes, the second lets it escape and the script side stays down although StartGame still
// returns a host.
TEST_F(ScriptHostTest, AGlobalScriptCannotStartARuntimeFromItsOwnStart) {
  Pack({{kGlobal, R"(
          Starts = (Starts or 0) + 1
          local ok, err = pcall(function() target:InitLuaEnv() end)
          Refusal = err
          return {}, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->GetLuaEnv(), nullptr);
  EXPECT_TRUE(host->ScriptSideStarted());
  EXPECT_EQ(host->scriptEnv.Get("Starts").AsInteger(), 1);
  EXPECT_THAT(host->scriptEnv.Get("Refusal").AsString(),
              HasSubstr("InitLuaEnv cannot be called while the global script"));

  Pack({{kGlobal, "target:InitLuaEnv(); return {}, {}, {}"}});
  // Emptied so that the count of one below covers the second start alone.
  log.Clear();
  host = StartGame();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->ScriptSideStarted());
  EXPECT_EQ(log.Count(LogType::Exception, "InitLuaEnv cannot be called"), 1);
  Frames(2);
}

// A restart from a frame of a running game is no re-entry and still works.
TEST_F(ScriptHostTest, AGameCanStillRestartItsRuntimeFromAFrame) {
  // Restarted is a global of the runtime being replaced, so it stops a second restart only within
  // that runtime; the script in the new one begins with it unset.
  Pack({{kGlobal, R"(
          local App = {}
          function App._OnUpdate() if not Restarted then Restarted = true; target:InitLuaEnv() end end
          return App, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  // A new runtime may reuse the old one's address: a global of the first tells them apart.
  host->GetLuaEnv()->SetGlobal("FirstRuntime", lua::Value(true));
  Frames(3);
  ASSERT_NE(host->GetLuaEnv(), nullptr);
  EXPECT_TRUE(host->GetLuaEnv()->GetGlobal("FirstRuntime").IsNil());
  EXPECT_TRUE(host->ScriptSideStarted());
  // The restart replaces the runtime while its own _OnUpdate is still being called, and that must
  // not surface as a tick error.
  EXPECT_EQ(log.Count(LogType::Error, "LuaEnv.Tick Error:"), 0);
}

TEST_F(ScriptHostTest, HooksThatAreNotFunctionsFailTheStartAndNoneIsInstalled) {
  // The second script pairs a valid _OnUpdate with a bad exit hook: the good one must not stay
  // installed when the other is rejected.
  for (const char* script :
       {"return {_OnUpdate = 42}, {}, {}",
        "return {_OnUpdate = function() end, _OnApplicationExit = 'bye'}, {}, {}"}) {
    SCOPED_TRACE(script);
    Pack({{kGlobal, script}});
    log.Clear();
    XLuaManager* host = StartGame();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->ScriptSideStarted());
    EXPECT_FALSE(host->onUpdate);
    EXPECT_FALSE(host->onApplicationExit);
    EXPECT_EQ(log.Count(LogType::Exception, "not a function"), 1);
    Frames(2);
  }
}

TEST_F(ScriptHostTest, SettingsIntegersOutsideThe32BitRangeAreRefusedAndStoreNothing) {
  // The stored 5 is the marker that shows later whether a refused call wrote anything.
  Pack({{kGlobal, "AppConfig.SetConfigInt('k', 5, false); return {}, {}, {}"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->ScriptSideStarted());
  // 2147483648 and -2147483649 each lie one step outside the 32-bit range, 1 << 40 far outside it,
  // and 2.5 is no integer at all.
  for (const char* value : {"1 << 40", "2147483648", "-2147483649", "2.5"}) {
    SCOPED_TRACE(value);
    // The value is pasted in as Lua source, so the script itself evaluates 1 << 40 before the
    // call.
    const std::string code = std::string("local ok, err = pcall(AppConfig.SetConfigInt, 'k', ") +
                             value + ", false) return err, AppConfig.GetConfigInt('k', false)";
    const auto results = host->GetLuaEnv()->DoString(code, "script", host->scriptEnv);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_THAT(results[0].AsString(), HasSubstr("bad argument #2 to 'SetConfigInt'"));
    EXPECT_EQ(results[1].AsInteger(), 5);
  }
}

TEST_F(ScriptHostTest, AHandleToTheRuntimeReadsAsDisposedOnceItIsCleared) {
  // env.DoString is looked up before pcall runs, so a disposed handle must still yield its method;
  // only the call raises the error.
  Pack({{kGlobal, R"(
          local env = target:GetLuaEnv()
          Same = env == target:GetLuaEnv()
          target:ClearLuaEnv()
          local ok, err = pcall(env.DoString, env, "return 1")
          print("same " .. tostring(Same) .. ", cleared " .. tostring(target:GetLuaEnv() == nil))
          print("refused: " .. tostring(err))
          return {}, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetLuaEnv(), nullptr);
  EXPECT_FALSE(host->ScriptSideStarted());
  // The script ran to its end in the runtime it disposed, so what it saw is in the log only.
  EXPECT_EQ(log.Count(LogType::Info, "same true, cleared true"), 1);
  EXPECT_EQ(log.Count(LogType::Info, "refused: the Lua runtime has been disposed"), 1);
  Frames(2);
}

// Another script host would start the global script again in a runtime of its own; the host's
// other singletons would run a second copy of what they own.
TEST_F(ScriptHostTest, ScriptsCannotAddTheHostsOwnSingletons) {
  // LuaBindingCycle is the counterexample: adding it must succeed, which shows that AddComponent
  // refuses by component and not for scripts in general.
  Pack({{kGlobal, R"(
          Starts = (Starts or 0) + 1
          Refusals = {}
          for _, name in ipairs({"XLuaManager", "SdkManager"}) do
            local ok, err = pcall(function() return target.gameObject:AddComponent(name) end)
            Refusals[name] = ok and "added" or err
          end
          Added = target.gameObject:AddComponent("LuaBindingCycle") ~= nil
          return {}, {}, {})"}});
  XLuaManager* host = StartGame();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->scriptEnv.Get("Starts").AsInteger(), 1);
  const lua::Table refusals = host->scriptEnv.Get("Refusals").AsTable();
  EXPECT_THAT(
      refusals.Get("XLuaManager").AsString(),
      HasSubstr(
          "XLuaManager is one of the host's own components: scripts and templates cannot add it"));
  EXPECT_THAT(
      refusals.Get("SdkManager").AsString(),
      HasSubstr(
          "SdkManager is one of the host's own components: scripts and templates cannot add it"));
  EXPECT_TRUE(host->scriptEnv.Get("Added").AsBoolean());  // other components still can be
  // The one left is the host itself, so the refused call did not leave a second component behind.
  EXPECT_EQ(host->gameObject().GetComponents<XLuaManager>().size(), 1U);
  Frames(2);
}

}  // namespace
