/*
 * Runs short Lua scripts against the program's own bindings and checks what comes back to the
 * script, to C++ and to a test server. Each test gets a fresh engine, server and Lua runtime from
 * the fixture. Requests finish only as frames run, so those tests have the callback store its
 * result in a Lua global and run frames until that global is filled. Script errors surface as
 * lua::Error, which ErrorOf turns into text for matching.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/analytics_endpoint.hpp"
#include "analytics/log_collect.hpp"
#include "analytics_fixture.hpp"
#include "app/binding_surface.hpp"
#include "core/app_config.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/stack.hpp"
#include "row_server.hpp"
#include "support/http_test_server.hpp"

namespace analytics_testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AnalyticsLuaTest : public AnalyticsTest {
 protected:
  AnalyticsLuaTest() {
    engine::PlayerPrefs::SetString(settings_keys::kTamselAndrodiDeviceId, "ac01");
    // The body runs after the members are built, so the server already has its address here.
    AnalyticsEndpoint::OverrideBase(server.Base());
  }

  std::vector<lua::Value> Run(const std::string& code) { return runtime.DoString(code, "test"); }

  // Gives an empty text when the script succeeds, so a test expecting an error fails on its match.
  // Exceptions of other types pass through and fail the test.
  std::string ErrorOf(const std::string& code) {
    try {
      Run(code);
    } catch (const lua::Error& error) {
      return error.message();
    }
    return {};
  }

  // Declared before the runtime and so destroyed after it; the engine, in the base class, outlives
  // both.
  RowServer server;
  lua::Runtime runtime{BindingSurface()};
};

// One SetLoadingTimes call on the empty settings store makes the count 1, and the pinned clock
// makes the install time exact.
TEST_F(AnalyticsLuaTest, ScriptsReadTheGroupsAndTheVersion) {
  const auto values =
      Run("BQReporter.SetLoadingTimes() "
          "return BQReporter.GetUserGroup(), BQReporter.GetLevelGroup(), BQReporter.GetVersion(), "
          "BQReporter.GetLoadingTimes(), BQReporter.GetInstalldateTime()");
  ASSERT_EQ(values.size(), 5U);
  EXPECT_EQ(values[0].AsString(), "U_A");
  EXPECT_EQ(values[1].AsString(), "L_A");
  EXPECT_EQ(values[2].AsString(), "Android_1.2.0");
  EXPECT_EQ(values[3].AsInteger(), 1);
  EXPECT_EQ(values[4].AsString(), "2026-03-05 08:00:00");
}

TEST_F(AnalyticsLuaTest, AScriptsPutCallsItsFunctionWithTheRow) {
  runtime.SetGlobal("url", AnalyticsEndpoint::Url());
  Run(R"(
    BQReporter.Put('{"table":"plain"}', url, nil)
    BQReporter.Put('{"table":"mine"}', url, function(ok, json) Got = {ok, json} end)
  )");
  // Only the second Put has a function, so Got tells nothing about the first row.
  ASSERT_TRUE(FramesUntil([&] { return !runtime.GetGlobal("Got").IsNil(); }));
  const auto got = Run("return Got[1], Got[2]");
  EXPECT_TRUE(got.at(0).AsBoolean()) << "Got[1]";
  EXPECT_EQ(got.at(1).AsString(), R"({"table":"mine"})");
  // The row sent without a function can be seen only at the server, hence this second wait.
  ASSERT_TRUE(FramesUntil([&] { return server.Rows().size() == 2; }));
}

TEST_F(AnalyticsLuaTest, AScriptPostsAFormAndGetsTheAnswer) {
  runtime.SetGlobal("url", AnalyticsEndpoint::Url());
  Run(R"(
    local form = WWWForm()
    form:AddField("row", '{"from":"script"}')
    BQReporter.PostForm(url, form, function(text) Answer = text end, nil, 5)
  )");
  // The answer comes from the server, so once it is here the row can be read without another wait.
  ASSERT_TRUE(FramesUntil([&] { return !runtime.GetGlobal("Answer").IsNil(); }));
  EXPECT_EQ(runtime.GetGlobal("Answer").AsString(), "stored");
  EXPECT_EQ(server.Rows().at(0).row, R"({"from":"script"})");
}

// The script gets the routine as userdata and never passes it to StartCoroutine.
TEST_F(AnalyticsLuaTest, PostFormTaskHandsBackAnUnstartedRoutine) {
  const auto values = Run(R"(
    return type(BQReporter.PostFormTask("http://127.0.0.1:1/x", WWWForm(), nil, nil, 0))
  )");
  EXPECT_EQ(values.at(0).AsString(), "userdata");
  FramesFor(100);
  EXPECT_EQ(server.Requests(), 0);
}

// Adds nothing to its base; it is just an object for scripts to start routines on.
class Runner : public engine::Behaviour {};

// Started by the script itself, and waited for by a routine the script wrote: either way the
// answer reaches the callback that fits it.
TEST_F(AnalyticsLuaTest, AScriptStartsPostFormTaskOnABehaviourAndItsCallbackRuns) {
  testing_support::HttpTestServer web;
  auto& runner = engine.CreateGameObject("Runner").AddComponent<Runner>();
  // Runner is local to this file and has no binding of its own, so it is handed over as the bound
  // base class.
  runtime.SetGlobal("runner",
                    lua::ObjectValue(runtime.state(), static_cast<engine::Behaviour*>(&runner)));
  struct Case {
    const char* start;
    const char* path;
    const char* got;
  };
  // In the last case the script's routine appends to Got after its yield. The expected text
  // therefore also shows that the callback ran before the waiting routine went on.
  const Case cases[] = {
      {"runner:StartCoroutine(task)", "/echo", "response row=started"},
      {"runner:StartCoroutine(task)", "/nowhere", "error HTTP/1.1 404"},
      {"runner:StartCoroutine(Routine.FromFunction(function() "
       "coroutine.yield(task) Got = Got .. ' then after' end))",
       "/echo", "response row=started then after"},
  };
  // Each script first sets Got to nil, so the wait cannot be met by the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.path);
    runtime.SetGlobal("url", web.Url(c.path));
    Run(std::string(R"(
      Got = nil
      local form = WWWForm()
      form:AddField("row", "started")
      task = BQReporter.PostFormTask(url, form, function(text) Got = "response " .. text end,
                                     function(text) Got = "error " .. text end, 5)
    )") +
        c.start);
    ASSERT_TRUE(FramesUntil([&] {
      const lua::Value value = runtime.GetGlobal("Got");
      // Compares the start of the text instead of just testing for nil: in the last case Got may
      // hold "response row=started" for a while before the rest is added.
      return !value.IsNil() && value.AsString().starts_with(c.got);
    })) << (runtime.GetGlobal("Got").IsNil() ? "nil" : runtime.GetGlobal("Got").AsString());
  }
  // The first and last cases use this path, so 2 means each sent its request exactly once.
  EXPECT_EQ(web.Hits("/echo"), 2);
}

TEST_F(AnalyticsLuaTest, MalformedConversionDataIsAScriptError) {
  EXPECT_THAT(ErrorOf("BQReporter.PutBaseData('{')"), HasSubstr("not JSON"));
}

TEST_F(AnalyticsLuaTest, LogJoinsTheTextFormsOfItsArguments) {
  Run("LogCollect.Log(1, 'a') LogCollect.Log(2.5, true, 'x') LogCollect.Log()");
  // The newest line comes first, and a call without arguments still leaves an empty line.
  EXPECT_THAT(LogCollect::mLines(), ElementsAre("", "2.5, true, x", "1, a"));
}

TEST_F(AnalyticsLuaTest, LogTakesAnyNumberOfValues) {
  Run("local t = {} for i = 1, 300 do t[i] = i end LogCollect.Log(table.unpack(t))"
      "LogCollect.Log(1, 2, 3, 4, 5, 6, 7, 8, 9, 'ten')");
  std::string hundreds = "1";
  // Starts from "1" and puts the separator before each later number, so none trails at the end.
  for (int i = 2; i <= 300; ++i) hundreds += ", " + std::to_string(i);
  EXPECT_THAT(LogCollect::mLines(), ElementsAre("1, 2, 3, 4, 5, 6, 7, 8, 9, ten", hundreds));
  // A nil in last place still counts as an argument and is refused, not quietly dropped.
  EXPECT_THAT(ErrorOf("LogCollect.Log(1, 2, 3, 4, 5, 6, 7, 8, 9, nil)"), HasSubstr("absent"));
}

TEST_F(AnalyticsLuaTest, AnAbsentValueInLogIsAScriptError) {
  EXPECT_THAT(ErrorOf("LogCollect.Log(1, nil, 'a')"), HasSubstr("absent"));
  // The value before the nil leaves no partial line behind.
  EXPECT_TRUE(LogCollect::mLines().empty());
}

// The two switches are set on the class itself, the skin and scroll position on one collector
// object.
TEST_F(AnalyticsLuaTest, ScriptsSwitchTheDisplayAndSetTheSkinAndScrollPosition) {
  auto& holder = engine.CreateGameObject("Debug");
  auto& collector = holder.AddComponent<LogCollect>();
  runtime.SetGlobal("collector", lua::ObjectValue(runtime.state(), &collector));
  Run(R"(
    LogCollect.isDebug = true
    LogCollect.isDebugShow = false
    local skin = GUISkin()
    skin.name = "debug"
    collector.guiSkin = skin
    collector.scrollPosition = Vector2(0, 42)
  )");
  EXPECT_TRUE(LogCollect::isDebug);
  EXPECT_FALSE(LogCollect::isDebugShow);
  ASSERT_NE(collector.guiSkin, nullptr);
  EXPECT_EQ(collector.guiSkin->name, "debug");
  EXPECT_EQ(collector.scrollPosition.y, 42);
  // Reads the skin back through the binding, so both directions of the field are covered.
  EXPECT_EQ(Run("return collector.guiSkin.name").at(0).AsString(), "debug");
}

}  // namespace
}  // namespace analytics_testing
