/*
 * Runs the complete start-up on a simulated phone and checks how SdkManager brings up Facebook,
 * Firebase, AppsFlyer, ThinkingData and Usercentrics, then how it handles their later answers.
 * Tests set SDK state before StartGame, since start-up calls read it, and afterwards play the
 * SDK's part by completing checks or sending tokens, consent states and errors. Firebase's answer
 * takes effect only in a following frame. The last tests cover purchase tracking, which ends in a
 * single recorded call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "platform/engine/device_profile.hpp"
#include "services/sdk_config.hpp"
#include "services/sdk_manager.hpp"
#include "services_fixture.hpp"

namespace {

using engine::LogType;
using services_testing::ServicesTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kMediation = "com.quarn.game.ad.Mediation";

class SdkManagerTest : public ServicesTest {
 protected:
  // These values must be in place before StartGame, because start-up reads them. Each is distinct,
  // so it can be recognised in the arguments of the recorded calls.
  SdkManagerTest() {
    SDKConfig::appsflyerDevkey = "devkey22";
    SDKConfig::TD_APPId = "td-app";
    SDKConfig::TD_ServerUrl = "https://td.example/";
    SDKConfig::RulesetID_Android = "ruleset-droid";
    SDKConfig::RulesetID_Ios = "rulesetios";
    phone().mediation.Answer("getAndroidId", std::string("android-7"));
    phone().mediation.Answer("getAdvertisingId", std::string("gaid-9"));
  }
  // Gives the running instance, so it is of use only after StartGame.
  static SdkManager* Manager() { return SdkManager::FindInstance(); }
};

// Every call the start-up makes, in its order: creation (Facebook, stage 1, the script host's
// start with stage 4), then before the first frame Firebase, AppsFlyer with stage 2,
// ThinkingData, Usercentrics; Firebase's answer later brings the messaging subscriptions.
TEST_F(SdkManagerTest, TheStartUpCallsEverySdkInItsOrder) {
  StartGame("return {}, {}, {}");
  // Start-up has only asked for the check; nothing more happens with Firebase until this answer,
  // which is why its remaining calls stand at the end of the list.
  ASSERT_TRUE(phone().firebase.CompleteDependencyCheck(device::DependencyStatus::Available));
  Frames(1);
  const std::string id = engine::Device::Current().deviceUniqueIdentifier;
  const std::string mediation(kMediation);
  // The whole record is compared, so an extra, missing or swapped call fails. Mediation's
  // getInstance() stands twice because each of the two id queries fetches the instance again, and
  // their answers then appear in the super properties.
  EXPECT_THAT(
      Calls(),
      ElementsAre(
          "Facebook.IsInitialized()", "Facebook.Init(callback)", "Facebook.ActivateApp()",
          "BQReporter.PutRecordLoading(1)", "BQReporter.PutRecordLoading(4)",
          "Firebase.CheckAndFixDependenciesAsync()",
          "AppsFlyer.initSDK(devkey22, com.pilewise.game, AppFlyerAnalytics)",
          "AppsFlyer.startSDK()", "AppsFlyer.setAndroidIdData(" + id + ")",
          "BQReporter.PutRecordLoading(2)", "ThinkingData.Init(td-app, https://td.example/)",
          "ThinkingData.Login(" + id + ", )", "ThinkingData.EnableAutoTrack(243, none, )",
          mediation + ".getInstance()", mediation + ".getAndroidId()", mediation + ".getInstance()",
          mediation + ".getAdvertisingId()",
          R"(ThinkingData.SetSuperProperties({"app_id":"td-app","idfa":")" + id +
              R"(","idfv":"","android_id":"android-7","advertising_id":"gaid-9"}, ))",
          "ThinkingData.EnableLog(false)", "Usercentrics.SetRulesetId(ruleset-droid)",
          "Usercentrics.Initialize()", "Firebase.DefaultInstance()",
          "FirebaseMessaging.AddTokenReceived()", "FirebaseMessaging.AddMessageReceived()"));
  EXPECT_FALSE(SdkManager::First);
  EXPECT_EQ(log.Count(LogType::Info, "Appflyer Init"), 1);
  EXPECT_EQ(log.Count(LogType::Info, "InitCMP start"), 1);
  EXPECT_EQ(log.Count(LogType::Info, "Firebase.DependencyStatus.Available: "), 1);
  EXPECT_EQ(log.Count(LogType::Info, "MessagingInit android"), 1);
  EXPECT_TRUE(XLuaManager::FindInstance()->ScriptSideStarted());
}

TEST_F(SdkManagerTest, AnInitialisedFacebookIsOnlyActivatedAndDebugStartsAppsFlyerInDebug) {
  // Facebook reports itself as ready, so Init must be skipped and only the activation remains.
  phone().facebook.set_initialized(true);
  AppConfig::SetDebug(1);
  StartGame("return {}, {}, {}");
  EXPECT_THAT(Calls("Facebook"), ElementsAre("Facebook.IsInitialized()", "Facebook.ActivateApp()"));
  EXPECT_THAT(Calls("AppsFlyer"), Contains("AppsFlyer.setIsDebug(true)"));
}

TEST_F(SdkManagerTest, AHeldFacebookStartIsActivatedWhenItCompletes) {
  // Holding the start keeps the callback back, which separates the Init request from its
  // completion. Activation must wait for the callback and not follow Init directly.
  phone().facebook.set_holdsInit(true);
  StartGame("return {}, {}, {}");
  EXPECT_THAT(Calls("Facebook"),
              ElementsAre("Facebook.IsInitialized()", "Facebook.Init(callback)"));
  phone().facebook.CompleteInit();
  EXPECT_THAT(Calls("Facebook"), Contains("Facebook.ActivateApp()"));
}

TEST_F(SdkManagerTest, AFirebaseFailureIsLoggedAndMessagingNeverSubscribes) {
  StartGame("return {}, {}, {}");
  phone().firebase.CompleteDependencyCheck(device::DependencyStatus::UnavailableMissing);
  // Gives the failure time to arrive and shows that no subscription follows it in a later frame
  // either.
  Frames(2);
  EXPECT_EQ(
      log.Count(LogType::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"),
      1);
  EXPECT_EQ(phone().messaging.subscriberCount(), 0);
  // The app is filled in only when the dependencies are available, so its being empty marks the
  // failed start.
  EXPECT_FALSE(Manager()->firebaseApp.has_value());
}

TEST_F(SdkManagerTest, TheTokenReachesTheScriptsAndTheSubscriptionsGoWithTheComponent) {
  // The third returned table holds the function that receives tokens, with the manager as its
  // first argument. Tokens is global, so the test can read it from the script environment.
  StartGame(R"(
    Tokens = {}
    return {}, {}, { onTokenReceived = function(manager, token)
      assert(manager ~= nil)
      Tokens[#Tokens + 1] = token
    end }
  )");
  phone().firebase.CompleteDependencyCheck(device::DependencyStatus::Available);
  Frames(1);
  phone().messaging.SendToken("token-1");
  // A message is only logged. It must not reach the token function, so the list still has one
  // entry.
  phone().messaging.SendMessage("sender-2");
  const lua::Table tokens = XLuaManager::FindInstance()->scriptEnv.Get("Tokens").AsTable();
  ASSERT_EQ(tokens.Length(), 1);
  EXPECT_EQ(tokens.Get(1).AsString(), "token-1");
  EXPECT_EQ(log.Count(LogType::Info, "Received Registration Token: token-1"), 1);
  EXPECT_EQ(log.Count(LogType::Info, "Received a new message from: sender-2"), 1);

  // Destruction takes effect with the next frame, and the subscriptions are removed then. Left in
  // place, they would call into a component that is gone.
  Manager()->DestroySelf();
  Frames(1);
  EXPECT_EQ(log.Count(LogType::Info, "OnDestroy Remove FCM event"), 1);
  EXPECT_EQ(phone().messaging.subscriberCount(), 0);
}

TEST_F(SdkManagerTest, ConsentWithoutABannerLogsOneLineAndShowsNothing) {
  StartGame("return {}, {}, {}");
  // The first flag says whether a banner is required at the location, the second whether consent
  // is to be collected. Without the first, the second is not even looked at, so its log line must
  // be absent.
  ASSERT_TRUE(phone().usercentrics.SendReady({false, true}));
  EXPECT_EQ(
      log.Count(LogType::Info, "InitCMP status.geolocationRuleset.bannerRequiredAtLocation :False"),
      1);
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("InitCMP status.shouldCollectConsent"))));
  EXPECT_THAT(Calls("Usercentrics"), Not(Contains("Usercentrics.ShowFirstLayer()")));
}

// Pairs the consent flag sent by the SDK with whether the first layer is expected to appear.
struct ConsentCase {
  bool collect;
  bool shown;
};

class ConsentTest : public SdkManagerTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, ABannerAtTheLocationShowsTheFirstLayerWhenConsentIsToBeCollected) {
  StartGame("return {}, {}, {}");
  ASSERT_TRUE(phone().usercentrics.SendReady({true, GetParam().collect}));
  EXPECT_EQ(
      log.Count(LogType::Info, "InitCMP status.geolocationRuleset.bannerRequiredAtLocation :True"),
      1);
  EXPECT_EQ(log.Count(LogType::Info, std::string("InitCMP status.shouldCollectConsent :") +
                                         (GetParam().collect ? "True" : "False")),
            1);
  // Start-up has already recorded Usercentrics calls, so back() has an element even when no layer
  // is shown.
  EXPECT_EQ(Calls("Usercentrics").back() == "Usercentrics.ShowFirstLayer()", GetParam().shown);
  // Dismiss reports whether there was a layer to close, which confirms the result independently of
  // the call record.
  EXPECT_EQ(phone().usercentrics.Dismiss(), GetParam().shown);
}

// With a banner required in both cases, the layer follows the collect flag alone.
INSTANTIATE_TEST_SUITE_P(Consent, ConsentTest,
                         ::testing::Values(ConsentCase{false, false}, ConsentCase{true, true}));

TEST_F(SdkManagerTest, AConsentErrorIsLogged) {
  StartGame("return {}, {}, {}");
  phone().usercentrics.SendError("no network");
  EXPECT_EQ(log.Count(LogType::Info, "[USERCENTRICS] Error on AutoInitialize no network"), 1);
}

TEST_F(SdkManagerTest, APurchaseWithoutCustomParametersTracksExactlyTenProperties) {
  StartGame("return {}, {}, {}");
  // Drops the start-up calls, so the purchase is the only call left to count.
  phone().record.Clear();
  // The two amounts are easy to swap: 199 comes first and becomes usdprice, while 1500 becomes
  // price. Of the three flags the middle one is istrial, the only false one here.
  Manager()->logEventPurchaseTD("google", "item.1", "Coins", 199, 1500, "EUR", true, false, true,
                                {}, "order-9");
  const auto calls = phone().record.calls();
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].method, "Track");
  EXPECT_EQ(calls[0].arguments.at(0), "trackrevenue");
  // An ordered parse keeps the properties as they were written, so the dump below checks their
  // order as well as their values.
  const auto properties = nlohmann::ordered_json::parse(calls[0].arguments.at(1));
  EXPECT_EQ(properties.size(), 10U);
  EXPECT_EQ(properties.dump(),
            R"({"bi_order_id":"order-9","channel":"google","bi_item_name":"Coins",)"
            R"("bi_item_id":"item.1","price":1500,"currency":"EUR","usdprice":199,)"
            R"("istrial":false,"istest":true,"isscalp":true})");
}

TEST_F(SdkManagerTest, CustomParametersComeFirstAndMayNotRepeatAPurchaseProperty) {
  StartGame("return {}, {}, {}");
  phone().record.Clear();
  // One custom entry plus the ten fixed properties makes eleven, with the custom one in front.
  Manager()->logEventPurchaseTD("c", "i", "n", 1, 2, "USD", false, false, false, {{"level", "12"}},
                                "o");
  const auto properties = nlohmann::ordered_json::parse(phone().record.calls().at(0).arguments[1]);
  EXPECT_EQ(properties.begin().key(), "level");
  EXPECT_EQ(properties.size(), 11U);
  // A custom name equal to a fixed property is refused with an exception, so it can neither
  // replace the real price nor appear twice.
  EXPECT_THROW(Manager()->logEventPurchaseTD("c", "i", "n", 1, 2, "USD", false, false, false,
                                             {{"price", "3"}}, "o"),
               std::invalid_argument);
}

}  // namespace
