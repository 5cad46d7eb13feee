/*
 * Drives the static ADUtil calls against a simulated phone and checks what reaches the Java side,
 * what is logged and what the caller gets back. A test first sets answers or failures on the
 * phone's mediation or notification plugin, then calls ADUtil, and last compares the recorded
 * calls and the captured log lines. The phone, the log and the call record come from the shared
 * fixture, so an answer has to be set before the ADUtil call that is to read it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/player_prefs.hpp"
#include "services/ad_util.hpp"
#include "services/handheld.hpp"
#include "services_fixture.hpp"

namespace {

using engine::LogType;
using services_testing::ServicesTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ADUtilTest = ServicesTest;

constexpr const char* kMediation = "com.quarn.game.ad.Mediation";
constexpr const char* kNotification = "com.quarn.game.message.notify.QornNotificationUtil";

TEST_F(ADUtilTest, AMediationCallTakesTheInstanceCallsTheMethodAndReleasesBothReferences) {
  phone().mediation.Answer("isRewardVideoReady", std::int32_t{1});
  // Readiness means exactly 1, not merely non-zero: 1 gives true for the reward video, while 2
  // gives false for the banner.
  phone().mediation.Answer("isBannerReady", std::int32_t{2});
  EXPECT_TRUE(ADUtil::IsRewardVideoReady());
  EXPECT_FALSE(ADUtil::IsBannerReady());
  ADUtil::OpenAppStore("market://details?id=com.pilewise.game");
  // The instance is fetched anew for each call and not kept, so three ADUtil calls leave six
  // entries in strict pairs.
  EXPECT_THAT(
      Calls(kMediation),
      ElementsAre(
          std::string(kMediation) + ".getInstance()",
          std::string(kMediation) + ".isRewardVideoReady()",
          std::string(kMediation) + ".getInstance()", std::string(kMediation) + ".isBannerReady()",
          std::string(kMediation) + ".getInstance()",
          std::string(kMediation) + ".openAppStore(market://details?id=com.pilewise.game)"));
  EXPECT_EQ(log.Count(LogType::Info, "Call: isRewardVideoReady"), 1);
  // The count falls back to zero only if each call gives up both the instance and whatever else it
  // took.
  EXPECT_EQ(phone().java.liveReferences(), 0);
}

TEST_F(ADUtilTest, AThrowingPluginIsLoggedAndGivesTheFailureResult) {
  // With an empty method name the failure is not tied to one method: all the different calls below
  // fail with this text.
  phone().mediation.FailOn("", "java.lang.IllegalStateException: not initialised");
  EXPECT_FALSE(ADUtil::IsRewardVideoReady());
  EXPECT_EQ(ADUtil::CallJavaFuncWithReturnValue("anything"), 0);
  EXPECT_EQ(ADUtil::FetchVideoAdEcpm(), "");
  EXPECT_EQ(ADUtil::FetchVideoAdEcpmDouble(), 0.0);
  ADUtil::ShowInterstitial();
  // One line for each of the five calls, whatever its result type: false, 0, an empty text, 0.0
  // and no result at all. The exception itself never reaches the caller.
  EXPECT_EQ(
      log.Count(LogType::Info, "callSdk error:java.lang.IllegalStateException: not initialised"),
      5);
  EXPECT_EQ(phone().java.liveReferences(), 0);

  phone().notification.FailOn("sendNotification", "denied");
  ADUtil::SendNotification(5, 1);
  EXPECT_EQ(log.Count(LogType::Info, "callSdk error:denied"), 1);
}

TEST_F(ADUtilTest, AnAnswerOfTheWrongTypeIsAFailureToo) {
  // The plugin answers with a text where a number is read, which takes the same path as a thrown
  // exception: a logged error and false.
  phone().mediation.Answer("isInterstitialReady", std::string("yes"));
  EXPECT_FALSE(ADUtil::IsInterstitialReady());
  EXPECT_THAT(log.messages(), testing::Contains(HasSubstr("callSdk error:")));
}

TEST_F(ADUtilTest, EcpmTextsParseWithEveryNumberStyle) {
  struct Case {
    const char* text;
    double value;
  };
  // The rows cover grouping commas, exponents, blanks, a currency sign and both ways to write a
  // negative, so "(3)" gives -3 and "4-" gives -4. Text that is no number, is cut short as in
  // "1e", or overflows as in "1e999" gives 0 rather than an error.
  for (const Case c :
       {Case{"0.0123", 0.0123}, Case{"1,234.5", 1234.5}, Case{"1.2E-3", 0.0012}, Case{"", 0},
        Case{"  7 ", 7}, Case{"$2.5", 2.5}, Case{"(3)", -3}, Case{"4-", -4}, Case{"+1e2", 100},
        Case{"abc", 0}, Case{"1.2.3", 0}, Case{"1e", 0}, Case{"1e999", 0}, Case{".", 0}}) {
    phone().mediation.Answer("getCurrentInterstitialEcpm", std::string(c.text));
    EXPECT_DOUBLE_EQ(ADUtil::FetchInterAdEcpmDouble(), c.value) << c.text;
  }
}

TEST_F(ADUtilTest, SendNotificationCutsTheDelayTowardZero) {
  // The two calls take their arguments in opposite order, (delay, id) and (id, delay), yet both
  // reach Java as activity, delay, id. Cutting toward zero turns 90.9 into 90 and -2.7 into -2,
  // where rounding down would give -3.
  ADUtil::SendNotification(90.9, 7);
  ADUtil::ScheduleLocalNotification(8, -2.7);
  ADUtil::CancelLocalNotification(7);
  EXPECT_THAT(Calls(kNotification),
              ElementsAre(std::string(kNotification) + ".sendNotification(activity, 90, 7)",
                          std::string(kNotification) + ".sendNotification(activity, -2, 8)",
                          std::string(kNotification) + ".cancelSendMsgHandlerService(7)"));
  // ScheduleLocalNotification logs under the name SendNotification too, hence two lines.
  EXPECT_EQ(log.Count(LogType::Info, "Call: SendNotification"), 2);
  EXPECT_EQ(log.Count(LogType::Info, "Call: CancelNotification"), 1);
}

TEST_F(ADUtilTest, ADelayNoWholeNumberOfSecondsCanHoldIsRefused) {
  // The value is far beyond any integer type, so it has to be refused before the conversion; the
  // empty call list shows that Java is never reached.
  ADUtil::SendNotification(1e300, 1);
  EXPECT_THAT(Calls(kNotification), ::testing::IsEmpty());
  EXPECT_THAT(log.messages(), testing::Contains(HasSubstr("callSdk error:")));
}

TEST_F(ADUtilTest, TheDeviceIdIsStoredOnce) {
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(ADUtil::kDeviceIdKey));
  const std::string first = ADUtil::GetDeviceId();
  EXPECT_EQ(first, engine::Device::Current().deviceUniqueIdentifier);
  // A copy of the profile with another identifier becomes the current device until the end of the
  // test. The first identifier must still come back, because the stored one wins over the
  // device's.
  engine::DeviceProfile other = engine::Device::Current();
  other.deviceUniqueIdentifier = "another-identifier";
  const engine::Device::Scope scope(other);
  EXPECT_EQ(ADUtil::GetDeviceId(), first);
  EXPECT_EQ(engine::PlayerPrefs::GetString(ADUtil::kDeviceIdKey), first);
}

TEST_F(ADUtilTest, ShakeMakesTheHapticObjectOnceWithTheActivity) {
  ADUtil::Shake();
  ADUtil::Shake();
  Handheld::Vibrate();
  // The constructor runs once, on the first Shake, and the second Shake reuses the object.
  // Handheld::Vibrate goes its own way and makes no haptic object.
  EXPECT_THAT(Calls(), ElementsAre("com.pilewise.haptics.HapticFeedback.<init>(activity)",
                                   "com.pilewise.haptics.HapticFeedback.PerformHapticFeedback(6)",
                                   "com.pilewise.haptics.HapticFeedback.PerformHapticFeedback(6)",
                                   "Handheld.Vibrate()"));
  EXPECT_EQ(log.Count(LogType::Info, "AdForAndroid, Shake"), 2);
}

TEST_F(ADUtilTest, TheFixedOutcomesOfAndroid) {
  ADUtil::InitAdlib("{}");
  ADUtil::InitATT();
  ADUtil::RequestNotify();
  ADUtil::SetBadgeNumber(3);
  // Nothing is kept: the text saved here does not come back from GetExtendedStr below, and no call
  // is recorded for any of these functions.
  ADUtil::SaveExtendedStr("secret");
  EXPECT_EQ(ADUtil::GetExtendedStr(), "");
  EXPECT_EQ(ADUtil::GetIdfv(), "");
  EXPECT_EQ(ADUtil::GetATTState(), 0);
  EXPECT_EQ(ADUtil::GetUIUserInterfaceStyle(), 0);
  EXPECT_TRUE(ADUtil::GetPushNotificationState());
  EXPECT_THAT(Calls(), ::testing::IsEmpty());
}

}  // namespace
