/*
 * Tests the hotfix check from C++, both as a whole and through its helpers for building the
 * request, comparing versions, choosing an entry and parsing the answer. In the whole-check tests
 * a local backend serves a file as the answer, and Check steps the engine until the game proceeds,
 * the out-of-date callback fires or the "Hotfix" scene becomes active. The check reads static
 * flags and stored preferences at its start, so a test has to arrange them before calling Check,
 * and repeated cases have to clear what the previous one left behind.
 */
#include "startup/check_hotfix.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "devserver/dev_server.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// The answer for the default device (application 1.2.0, Android, not debug) and code version.
constexpr const char* kNewerHotfix = R"({"code":0,"curVersioncode":"1.2.0","curHotfixcode":24060401,
  "hotfixcodeList":[{"versioncode":"1.2.0","hotfixcode":24060401,"forcedupdate":1,"isdebug":0,"os":0}]})";

// The check run on a script host against a development backend, frame by frame.
class CheckHotfixTest : public testing::Test {
 protected:
  CheckHotfixTest() {
    AppConfig::ResetToDefaults();
    engine::PlayerPrefs::OpenInMemory();
    HotFixBehaviour::curHotfixHadDone = false;
    HotFixBehaviour::timeoutAndNotForced = false;
    HotFixBehaviour::downloadGaveUp = false;
    CheckHotfix::isChecking = false;
    engine_.sceneLibrary().Add("Hotfix", {{"name", "Hotfix"}});
    // A neutral scene, which lets a test leave "Hotfix" before it runs another check.
    engine_.sceneLibrary().Add("Other", {{"name", "Other"}});
    host_ = &engine_.CreateGameObject("XLuaManager").AddComponent<XLuaManager>();
  }
  ~CheckHotfixTest() override {
    if (server_) server_->Stop();
    AppConfig::ResetToDefaults();
  }

  // The delay holds back the version answer in real time, while the check's time-out counts engine
  // time; a test can therefore let the time-out win by stepping quickly.
  void Serve(const std::string& answer, double delaySeconds = 0) {
    WriteAnswer(answer);
    devserver::DevServerOptions options;
    options.versions = folder_ / "versions.json";
    options.delayVersionSeconds = delaySeconds;
    server_ = std::make_unique<devserver::DevServer>(options);
    AppConfig::OverrideServerAddress(server_->Start());
  }
  // Replaces the served file. Tests call this while the server is running and rely on the next
  // request being answered from the new text.
  void WriteAnswer(const std::string& answer) {
    std::ofstream(folder_ / "versions.json") << answer;
  }

  // Starts the check and runs frames (1/600 s of engine time each, about 1 ms of real time
  // apart, so a loopback answer arrives well inside the 5 s time-out) until it has an outcome.
  void Check() {
    host_->StartCoroutine(CheckHotfix::CheckHotFix(
        [this] { ++proceeded_; },
        [this](const ServerHotFixConfig& answer) { outOfDate_ = answer; }));
    // At most 4000 frames, about 6.7 s of engine time, so the five-second time-out can still
    // decide when no answer comes. The sleep gives the real network request time to finish.
    for (int frame = 0; frame < 4000 && !Decided(); ++frame) {
      engine_.Step(1.0 / 600);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_.Step(1.0 / 600);  // lets a scene load take place
  }
  // Covers the three ways a check can end. It is true at once if an earlier outcome is still in
  // place, so proceeded_, outOfDate_ and the active scene have to be reset before another check.
  bool Decided() const {
    return proceeded_ > 0 || outOfDate_.has_value() || engine_.activeScene().name() == "Hotfix";
  }
  bool InHotfixScene() const { return engine_.activeScene().name() == "Hotfix"; }

  testing_support::TempDir folder_;
  testing_support::LogCapture log_;
  engine::Engine engine_;
  XLuaManager* host_ = nullptr;
  std::unique_ptr<devserver::DevServer> server_;
  // A counter and not a flag, so that a callback run twice is noticed.
  int proceeded_ = 0;
  std::optional<ServerHotFixConfig> outOfDate_;
};

// The server's version equals the application's, so the entry's hotfix code decides. It is
// 24060401, one above the 24060400 that the next test serves as an equal code.
TEST_F(CheckHotfixTest, ANewerHotfixIsRecordedAndTheHotfixSceneEntered) {
  Serve(kNewerHotfix);
  Check();
  EXPECT_TRUE(InHotfixScene());
  EXPECT_EQ(proceeded_, 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NeedHotFix"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ForcedHotfix"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("curVersioncode"), "1.2.0");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("curHotfixcode"), 24060401);
  EXPECT_THAT(log_.messages(), Contains("NeedHotfixKey"));
  EXPECT_THAT(log_.messages(),
              Contains("CheckHotFix EqualTo localversion : 1.2.0 serverVersion : 1.2.0"));
}

// The answers that are malformed or carry a non-zero code name version 9.0.0 where they can. That
// would show the out-of-date window if it were used, so proceeding means the whole answer was
// dropped. The debug entry likewise has a newer code, 24060409, but this device is not in debug
// mode.
TEST_F(CheckHotfixTest, AnswersThatNameNoUpdateStartTheGame) {
  struct Case {
    const char* answer;
    const char* why;
  };
  const Case cases[] = {
      {R"({"code":0,"curVersioncode":"1.2.0","hotfixcodeList":[{"versioncode":"1.2.0",
         "hotfixcode":24060400,"forcedupdate":0,"isdebug":0,"os":0}]})",
       "equal code version"},
      {R"({"code":0,"curVersioncode":"1.1.9","hotfixcodeList":[]})", "older server version"},
      {R"({"code":0,"curVersioncode":"1.2.0","hotfixcodeList":[{"versioncode":"1.2.0",
         "hotfixcode":24060409,"forcedupdate":0,"isdebug":1,"os":0}]})",
       "debug entry only"},
      {R"({"code":3,"curVersioncode":"9.0.0"})", "non-zero code"},
      {"not json at all", "not JSON"},
      {R"({"code":"0","curVersioncode":"9.0.0"})", "code of the wrong type"},
      {R"({"code":0,"curVersioncode":"9.0.0","hotfixcodeList":{}})", "list of the wrong type"},
      {"", "empty answer"},
  };
  // One server serves the whole loop; its first answer is overwritten before the first check.
  Serve("{}");
  for (const auto& [answer, why] : cases) {
    SCOPED_TRACE(why);
    WriteAnswer(answer);
    // Both outcomes are cleared, or Decided would end the next check before its answer arrived.
    proceeded_ = 0;
    outOfDate_.reset();
    Check();
    EXPECT_EQ(proceeded_, 1);
    EXPECT_FALSE(outOfDate_.has_value());
    EXPECT_FALSE(InHotfixScene());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NeedHotFix"), 0);
  }
}

TEST_F(CheckHotfixTest, AnOlderApplicationShowsTheOutOfDateWindow) {
  // Version 1.2.10 is above 1.2.0 in its last part, so a new application is needed and the hotfix
  // list, empty here, is of no concern.
  Serve(R"({"code":0,"curVersioncode":"1.2.10","curHotfixcode":7,"hotfixcodeList":[]})");
  Check();
  ASSERT_TRUE(outOfDate_.has_value());
  EXPECT_EQ(outOfDate_->curVersioncode, "1.2.10");
  EXPECT_EQ(outOfDate_->curHotfixcode, 7);
  EXPECT_EQ(proceeded_, 0);
  EXPECT_THAT(log_.messages(), Contains("CheckHotFix lessthan localversion : 1.2.0 serverVersion "
                                        ": 1.2.10 需要下载大版本"));
}

TEST_F(CheckHotfixTest, NoServerStartsTheGame) {
  // Port 1 on the local machine is expected to have no listener, so the connection fails and the
  // check goes on without waiting for its time-out.
  AppConfig::OverrideServerAddress("http://127.0.0.1:1/");
  Check();
  EXPECT_EQ(proceeded_, 1);
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("CheckHotFix request.result ConnectionError")));
}

TEST_F(CheckHotfixTest, ALateAnswerIsIgnoredOnceTheTimeOutStartedTheGame) {
  // The served answer would lead to the "Hotfix" scene if it were accepted, which makes a late
  // reaction visible.
  Serve(kNewerHotfix, 0.5);
  host_->StartCoroutine(CheckHotfix::CheckHotFix(
      [this] { ++proceeded_; }, [this](const ServerHotFixConfig& answer) { outOfDate_ = answer; }));
  // Five seconds of engine time pass at once; the answer is still half a second away.
  for (int frame = 0; frame < 60 * 6; ++frame) engine_.Step(1.0 / 60);
  EXPECT_EQ(proceeded_, 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until && !log_.Contains("CheckHotFix TimeoutHelper")) {
    engine_.Step(1.0 / 60);
  }
  // Each of these 1500 frames sleeps for at least a millisecond, so at least 1.5 s of real time
  // passes, well over the half second the answer is held back. Had it been acted on, one of the
  // expectations below would show it.
  for (int frame = 0; frame < 1500; ++frame) {
    engine_.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(proceeded_, 1);
  EXPECT_FALSE(outOfDate_.has_value());
  EXPECT_FALSE(InHotfixScene());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NeedHotFix"), 0);
  EXPECT_THAT(log_.messages(), Not(Contains(HasSubstr("CheckHotFix request.result"))));
}

// No server is started here. Each case sets one stored or static state and expects the check to
// choose between the "Hotfix" scene and the game from that alone.
TEST_F(CheckHotfixTest, StatesFoundAtStartDecideWithoutAsking) {
  struct Case {
    const char* why;
    std::function<void()> arrange;
    bool hotfixScene;
    const char* line;
  };
  const Case cases[] = {
      {"interrupted download", [] { engine::PlayerPrefs::SetInt("DownloadAsset", 0); }, true,
       "CheckHotFix DownloadAssetKey is Downloading"},
      {"pending update", [] { engine::PlayerPrefs::SetInt("NeedHotFix", 1); }, true,
       "CheckHotFix NeedHotfixKey"},
      {"update just done", [] { HotFixBehaviour::curHotfixHadDone = true; }, false,
       "CheckHotFix  xluamanager curHotfixHadDone"},
      {"non-forced wait given up", [] { HotFixBehaviour::timeoutAndNotForced = true; }, false,
       "CheckHotFix  xluamanager timeoutAndNotForced"},
      {"download given up in this run",
       [] {
         engine::PlayerPrefs::SetInt("DownloadAsset", 0);
         HotFixBehaviour::downloadGaveUp = true;
       },
       false, "CheckHotFix the download failed in this run, starting with local content"},
  };
  for (const auto& [why, arrange, hotfixScene, line] : cases) {
    SCOPED_TRACE(why);
    // Earlier cases leave preferences, log lines and a count behind, and these would decide or
    // blur the next case.
    engine::PlayerPrefs::DeleteAll();
    log_.Clear();
    proceeded_ = 0;
    // Leaves the "Hotfix" scene that a previous case may have entered; otherwise Decided would be
    // true before the check had run.
    engine_.LoadScene("Other");
    engine_.Step(1.0 / 60);
    // The new scene gets a script host of its own, and host_ is moved to it because Check starts
    // the routine there.
    host_ = &engine_.CreateGameObject("XLuaManager").AddComponent<XLuaManager>();
    arrange();
    Check();
    EXPECT_EQ(proceeded_, hotfixScene ? 0 : 1);
    EXPECT_THAT(log_.messages(), Contains(line));
    // The request body is not logged, which shows that the decision was made before a request was
    // built.
    EXPECT_THAT(log_.messages(), Not(Contains(HasSubstr("CheckHotFix bodyJsonString"))));
    // The check uses up these flags: whichever was set is false again afterwards, so it influences
    // one start and not the ones after it.
    EXPECT_FALSE(HotFixBehaviour::curHotfixHadDone);
    EXPECT_FALSE(HotFixBehaviour::timeoutAndNotForced);
    EXPECT_FALSE(HotFixBehaviour::downloadGaveUp);
  }
}

TEST_F(CheckHotfixTest, TheRequestCarriesTheStoredIdsInItsMemberOrder) {
  // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Passed through
  // a double it would come out as 9007199254740992, so the exact digits in the body show that it
  // is kept as an integer.
  engine::PlayerPrefs::SetString("LastId", "9007199254740993");
  engine::PlayerPrefs::SetString("AppleId", "apple-1");
  engine::PlayerPrefs::SetString("FacebookId", "fb-2");
  auto profile = engine::Device::Current();
  profile.platform = engine::RuntimePlatform::IPhonePlayer;
  // The profile applies while this object is alive, so it has to be in scope when MakeRequest
  // reads the platform; the iPhone platform gives "os":1.
  const engine::Device::Scope ios(profile);
  engine::PlayerPrefs::SetString("TamselAndrodiDeviceId", "device-3");
  const auto body = CheckHotfix::MakeRequest().ToJson();
  EXPECT_EQ(body, R"({"version":"1.2.0","os":1,"platform":0,"uuid":9007199254740993,)"
                  R"("deviceId":"device-3","appleId":"apple-1","facebookId":"fb-2"})");
  EXPECT_THAT(log_.messages(), testing::IsSupersetOf({"CheckHotFix uuidStr 9007199254740993",
                                                      "CheckHotFix appleId apple-1",
                                                      "CheckHotFix facebookId fb-2"}));
}

TEST(VersionCompare, ComparesPartsAsNumbers) {
  struct Case {
    const char* server;
    VersionCompareType expected;
  };
  // Results describe the local 1.2.3 against the server. An empty server version counts as equal,
  // "2" is decided by its first part, and in "1.2.x" the part that is not a number ranks below the
  // local 3.
  for (const auto& [server, expected] :
       {Case{"1.2.3", VersionCompareType::EqualTo}, Case{"1.3.0", VersionCompareType::LessThan},
        Case{"1.2.10", VersionCompareType::LessThan}, Case{"1.1.9", VersionCompareType::MoreThan},
        Case{"0.9.9", VersionCompareType::MoreThan}, Case{"", VersionCompareType::EqualTo},
        Case{"2", VersionCompareType::LessThan}, Case{"1.2.x", VersionCompareType::MoreThan}}) {
    EXPECT_EQ(CheckHotfix::LocalVersionCompareServerVersion("1.2.3", server), expected) << server;
  }
}

TEST(HotfixEntries, TheLastMatchingEntryDecides) {
  testing_support::LogCapture log;
  AppConfig::ResetToDefaults();
  engine::PlayerPrefs::OpenInMemory();
  // Codes 5 and 7 both match, and the later one is taken. Code 6 is for the other system. Code 8
  // has version "1.2.00", equal to 1.2.0 by its numbers but not as text; since it comes last and
  // is still passed over, entries are matched by the exact text.
  const auto config = ServerHotFixConfig::FromJson(R"({"code":0,"hotfixcodeList":[
    {"versioncode":"1.2.0","hotfixcode":5,"forcedupdate":0,"isdebug":0,"os":0},
    {"versioncode":"1.2.0","hotfixcode":6,"forcedupdate":0,"isdebug":0,"os":1},
    {"versioncode":"1.2.0","hotfixcode":7,"forcedupdate":1,"isdebug":0,"os":0},
    {"versioncode":"1.2.00","hotfixcode":8,"forcedupdate":0,"isdebug":0,"os":0}]})");
  ASSERT_TRUE(config.has_value());
  const HotfixcodeList* entry = CheckHotfix::GetVersionHotFixcodeList(*config);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->hotfixcode, 7);
  EXPECT_THAT(log.messages(),
              Contains("CheckHotFix GetVersionHotFixcodeList isdebug ： False comp :0 osComp: 0"));
  // A configuration without entries gives null, so callers have to check the result before using
  // it.
  EXPECT_EQ(CheckHotfix::GetVersionHotFixcodeList(ServerHotFixConfig{}), nullptr);
}

TEST(HotfixAnswer, NumbersOutsideTheServersIntegersAreNotTheRecord) {
  // 4294967296 is 2 to the power 32 and would become 0, the success code, if it were cut to 32
  // bits. -2147483649 is one below the smallest 32-bit integer. A wrong type inside the list
  // rejects the whole answer, not just that entry.
  for (const char* text :
       {R"({"code":4294967296})", R"({"code":1.5})", R"({"curHotfixcode":-2147483649})",
        R"({"hotfixcodeList":[1]})", R"({"hotfixcodeList":[{"os":"0"}]})", "[]", "null"}) {
    EXPECT_FALSE(ServerHotFixConfig::FromJson(text).has_value()) << text;
  }
  // The smallest 32-bit integer is still accepted, and a null list is allowed where an object, in
  // another test, is not.
  EXPECT_TRUE(ServerHotFixConfig::FromJson(R"({"code":-2147483648,"hotfixcodeList":null})"));
}

}  // namespace
