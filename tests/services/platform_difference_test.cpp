/*
 * Compares behaviour that depends on the device: the Java bridge, the secure config slot and the
 * SDK start-up. A Device::Scope switches the current profile for as long as it lives, so it must
 * be in place before services are installed or the game is started.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "platform/engine/device_profile.hpp"
#include "services/ad_util.hpp"
#include "services/sdk_config.hpp"
#include "services/services_setup.hpp"
#include "services_fixture.hpp"

namespace {

using engine::LogType;
using services_testing::Iphone;
using services_testing::ServicesTest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

using PlatformDifferenceTest = ServicesTest;

TEST_F(PlatformDifferenceTest, TheJavaBridgeExistsOnlyOnAndroid) {
  const engine::Device::Scope ios(Iphone());
  // The call fails before reaching Java, which the empty call record confirms, and takes the
  // ordinary error path: a log line and false.
  EXPECT_FALSE(ADUtil::IsInterstitialReady());
  EXPECT_EQ(log.Count(LogType::Info, "callSdk error:the Java bridge exists only on Android"), 1);
  EXPECT_THAT(Calls(), ::testing::IsEmpty());
}

TEST_F(PlatformDifferenceTest, TheSecureSlotIsTheKeychainOnIosAndAbsentOnAndroid) {
  struct Case {
    engine::DeviceProfile profile;
    int read;
  };
  // The default profile stands for Android. Defaults and services are set up anew inside the
  // scope, as the choice of secure slot depends on the current device.
  for (const auto& c : {Case{engine::DeviceProfile{}, -1}, Case{Iphone(), 42}}) {
    const engine::Device::Scope device(c.profile);
    AppConfig::ResetToDefaults();
    InstallServices(HostServices::Current());
    // The last argument asks for the secure slot. Without one the write is lost and the read gives
    // -1, not 42.
    AppConfig::SetConfigInt("answer", 42, true);
    EXPECT_EQ(AppConfig::GetConfigInt("answer", true), c.read);
  }
  EXPECT_THAT(Calls("Keychain"), Contains("Keychain.Write(13 bytes)"));
  // The record shows the size of the write but never the name of the setting.
  EXPECT_THAT(Calls("Keychain"), Not(Contains(HasSubstr("answer"))));
}

TEST_F(PlatformDifferenceTest, OnIosTheStartUpUsesTheIosRulesetAndSendsNoAndroidId) {
  const engine::Device::Scope ios(Iphone());
  // Both rulesets are set to different values, so the check below proves which one was picked.
  SDKConfig::RulesetID_Android = "ruleset-droid";
  SDKConfig::RulesetID_Ios = "rulesetios";
  StartGame("return {}, {}, {}");
  phone().firebase.CompleteDependencyCheck(device::DependencyStatus::Available);
  Frames(1);
  EXPECT_THAT(Calls("Usercentrics"), Contains("Usercentrics.SetRulesetId(rulesetios)"));
  EXPECT_THAT(Calls("AppsFlyer"), Not(Contains(HasSubstr("setAndroidIdData"))));
  EXPECT_EQ(log.Count(LogType::Info, "MessagingInit ios"), 1);
  EXPECT_EQ(log.Count(LogType::Info, "MessagingInit android"), 0);
}

}  // namespace
