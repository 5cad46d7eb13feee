/*
 * Drives the hot-fix version check from Lua, as game scripts do, and checks its callbacks,
 * time-out, argument checks, version comparison and stored results. The fixture binds a script
 * host on its engine to the global `host`, whose StartCoroutine runs the check's routines as the
 * engine steps. Serve starts a local development server that answers the version request with
 * given JSON. Tests report through Lua globals, which persist between chunks, so loops must reset
 * them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/binding_surface.hpp"
#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "devserver/dev_server.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/stack.hpp"
#include "startup/check_hotfix.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;

// The check driven from a script on the whole binding surface, with the script host as the
// behaviour its routines run on and a development backend answering the version request.
class CheckHotfixLuaTest : public testing::Test {
 protected:
  // The flags and settings are statics shared by the whole process, so each test starts by
  // clearing them. Host and runtime are then joined by the `host` global.
  CheckHotfixLuaTest() {
    AppConfig::ResetToDefaults();
    engine::PlayerPrefs::OpenInMemory();
    HotFixBehaviour::curHotfixHadDone = false;
    HotFixBehaviour::timeoutAndNotForced = false;
    CheckHotfix::isChecking = false;
    engine_.sceneLibrary().Add("Hotfix", {{"name", "Hotfix"}});
    // The engine owns the component; `host_` is a plain pointer. runtime_ is declared last and so
    // destroyed first, before the engine and the object its global refers to.
    host_ = &engine_.CreateGameObject("XLuaManager").AddComponent<XLuaManager>();
    runtime_.Globals().Set("host", lua::ObjectValue(runtime_.state(), host_));
  }
  ~CheckHotfixLuaTest() override {
    // Tests that never call Serve have no server. After the looped test the pointer is still set,
    // so Stop is then called a second time.
    if (server_) server_->Stop();
    AppConfig::ResetToDefaults();
  }

  // The file is written and closed before the server starts. The address override comes last,
  // because Start returns the address to use.
  void Serve(const std::string& answer) {
    std::ofstream(folder_ / "versions.json") << answer;
    devserver::DevServerOptions options;
    options.versions = folder_ / "versions.json";
    server_ = std::make_unique<devserver::DevServer>(options);
    AppConfig::OverrideServerAddress(server_->Start());
  }
  std::string Text(const std::string& code) {
    return runtime_.DoString(code, "check").at(0).AsString();
  }
  // Frames of 1/600 s about a millisecond apart (a loopback answer arrives well inside the
  // time-out) until the script's `outcome` is set.
  void RunUntilOutcome() {
    // The bound ends the wait if no callback ever runs. 4000 frames of 1/600 s are about 6.7 s of
    // engine time, which is past the check's five-second time-out.
    for (int frame = 0; frame < 4000 && runtime_.GetGlobal("outcome").IsNil(); ++frame) {
      engine_.Step(1.0 / 600);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  testing_support::TempDir folder_;
  testing_support::LogCapture log_;
  engine::Engine engine_;
  XLuaManager* host_ = nullptr;
  std::unique_ptr<devserver::DevServer> server_;
  lua::Runtime runtime_{BindingSurface()};
};

// The first function is called when the game may go on, the second when an update window is
// needed. The latter keeps the record in a global, so that it can be read after the routine has
// ended.
constexpr const char* kStartCheck = R"(
  host:StartCoroutine(CheckHotfix.CheckHotFix(
    function() outcome = "proceed" end,
    function(answer) outcome = "window" kept = answer end))
)";

TEST_F(CheckHotfixLuaTest, AScriptStartsTheCheckAndItsCallbackRuns) {
  struct Case {
    const char* answer;
    const char* outcome;
    const char* kept;  // what the script reads from the record it was handed, after the check
  };
  // An empty list means nothing to update, so the check proceeds and `kept` stays nil. The second
  // answer leads to the window, and "1.2.10 7 1 9" is its version, its current code, the number of
  // entries and the first entry's code.
  const Case cases[] = {
      {R"({"code":0,"curVersioncode":"1.1.9","hotfixcodeList":[]})", "proceed", "nil"},
      {R"({"code":0,"curVersioncode":"1.2.10","curHotfixcode":7,"hotfixcodeList":[
         {"versioncode":"1.2.10","hotfixcode":9,"forcedupdate":1,"isdebug":0,"os":0}]})",
       "window", "1.2.10 7 1 9"},
  };
  for (const auto& [answer, outcome, kept] : cases) {
    SCOPED_TRACE(answer);
    Serve(answer);
    // Without this the second pass would find the first pass's outcome and stop waiting at once.
    runtime_.DoString("outcome, kept = nil, nil", "reset");
    runtime_.DoString(kStartCheck, "check");
    RunUntilOutcome();
    engine_.Step(1.0 / 600);
    // A full collection after the check shows that the record and its list stay readable through
    // the script's reference alone.
    runtime_.DoString("collectgarbage()", "collect");
    EXPECT_EQ(Text("return outcome"), outcome);
    EXPECT_EQ(Text(R"(
      if kept == nil then return "nil" end
      local list = kept.hotfixcodeList
      return kept.curVersioncode .. " " .. kept.curHotfixcode .. " " .. list.Count .. " " ..
             list:Get(0).hotfixcode
    )"),
              kept);
    server_->Stop();
  }
}

TEST_F(CheckHotfixLuaTest, TheTimeOutRoutineProceedsOnlyWhileTheCheckIsOutstanding) {
  for (const bool checking : {true, false}) {
    SCOPED_TRACE(checking);
    // Sets the flag directly in place of a real request: true stands for a check still waiting,
    // false for one already answered.
    CheckHotfix::isChecking = checking;
    runtime_.DoString(R"(
      proceeded = 0
      host:StartCoroutine(CheckHotfix.TimeoutHelper(function() proceeded = proceeded + 1 end))
    )",
                      "timeout");
    // 240 frames of 1/60 s make 4 s, short of the five-second limit, and the next 120 bring the
    // total to 6 s. The margin of a second on each side keeps rounding of the frame times out of
    // the result.
    for (int frame = 0; frame < 4 * 60; ++frame) engine_.Step(1.0 / 60);
    EXPECT_EQ(Text("return tostring(proceeded)"), "0") << "before five seconds";
    for (int frame = 0; frame < 2 * 60; ++frame) engine_.Step(1.0 / 60);
    EXPECT_EQ(Text("return tostring(proceeded)"), checking ? "1" : "0");
    // Once the time has passed the flag is down in both passes, so a check that timed out no
    // longer counts as running.
    EXPECT_FALSE(CheckHotfix::isChecking);
  }
}

TEST_F(CheckHotfixLuaTest, TheRoutinesRefuseAMissingProceedFunction) {
  // pcall returns false and the message, and select picks the message. No coroutine is started, so
  // the refusal comes from the call itself and not from a later frame.
  EXPECT_THAT(Text("return select(2, pcall(CheckHotfix.TimeoutHelper, nil))"),
              HasSubstr("CheckHotfix.TimeoutHelper needs a function"));
  EXPECT_THAT(Text("return select(2, pcall(CheckHotfix.CheckHotFix, nil, nil))"),
              HasSubstr("CheckHotfix.CheckHotFix needs a function"));
}

TEST_F(CheckHotfixLuaTest, VersionsCompareFromScriptAsNumbersPartByPart) {
  struct Case {
    const char* server;
    const char* expected;
  };
  // The first argument is the local version, so "LessThan" means the server is newer. In 1.2.10
  // the last part counts as 10, more than 3, whereas a comparison as text would put "10" before
  // "3". An empty server version counts as equal, so it asks for no update.
  const Case cases[] = {
      {"1.2.3", "EqualTo"},  {"1.3.0", "LessThan"}, {"1.2.10", "LessThan"},
      {"1.1.9", "MoreThan"}, {"0.9.9", "MoreThan"}, {"", "EqualTo"},
  };
  for (const auto& [server, expected] : cases) {
    SCOPED_TRACE(server);
    // Looks the result up among the enum's members to get its name, so a failure shows a readable
    // word and not a bare value.
    EXPECT_EQ(Text(std::string(R"(
      local result = CheckHotfix.LocalVersionCompareServerVersion("1.2.3", ")") +
                   server + R"(")
      for _, name in ipairs({ "LessThan", "EqualTo", "MoreThan" }) do
        if VersionCompareType[name] == result then return name end
      end
      return "unknown " .. tostring(result)
    )"),
              expected);
  }
}

// The default device is application 1.2.0 on Android, not in debug mode.
TEST_F(CheckHotfixLuaTest, AScriptBuiltAnswerChoosesItsEntryAndRecordsThePendingUpdate) {
  // Of the codes 5, 8 and 6, the 8 is a debug entry and is passed over on this device, which
  // leaves 6 as the choice over 5. A config without entries gives nil. CheckHotfixCode is started
  // with the current code 5, and 6 is above it.
  EXPECT_EQ(Text(R"(
    local function entry(code, debug)
      local e = HotfixcodeList()
      e.versioncode, e.hotfixcode, e.forcedupdate, e.isdebug, e.os = "1.2.0", code, 1, debug, 0
      return e
    end
    local list = HotfixcodeListList()
    list:Add(entry(5, 0))
    list:Add(entry(8, 1))
    list:Add(entry(6, 0))
    config = ServerHotFixConfig()
    config.hotfixcodeList = list
    local found = CheckHotfix.GetVersionHotFixcodeList(config)
    local empty = ServerHotFixConfig()
    host:StartCoroutine(CheckHotfix.CheckHotfixCode(config, 5))
    return tostring(found.hotfixcode) .. " " ..
           tostring(CheckHotfix.GetVersionHotFixcodeList(empty))
  )"),
            "6 nil");
  // No frame is stepped before these reads, so the routine must store its results within
  // StartCoroutine itself. ForcedHotfix carries the entry's forcedupdate of 1.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NeedHotFix"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("curHotfixcode"), 6);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ForcedHotfix"), 1);
}

}  // namespace
