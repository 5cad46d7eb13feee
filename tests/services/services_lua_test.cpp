/*
 * Checks what Lua scripts can do with the services: call the Java bridge, log analytics events,
 * read and write SDK settings, and vibrate the device. The fixture starts the game with an empty
 * global script, and Run executes code in the script host's own environment. Results come back as
 * Lua values, while side effects are read from the phone's call record. Most tests clear that
 * record first, as starting the game may already have added calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/xlua_manager.hpp"
#include "platform/lua/stack.hpp"
#include "services/sdk_config.hpp"
#include "services/sdk_manager.hpp"
#include "services_fixture.hpp"

namespace {

using engine::LogType;
using services_testing::ServicesTest;
using ::testing::Contains;
using ::testing::HasSubstr;

class ServicesLuaTest : public ServicesTest {
 protected:
  ServicesLuaTest() { StartGame("return {}, {}, {}"); }
  // The script host exists only after StartGame, which the constructor has run; FindInstance is
  // not checked here.
  std::vector<lua::Value> Run(const std::string& script) {
    return XLuaManager::FindInstance()->GetLuaEnv()->DoString(script, "test");
  }
};

TEST_F(ServicesLuaTest, ScriptsCallTheBridgeWithJavaArguments) {
  phone().mediation.Answer("getScore", std::int32_t{12});
  // Clearing the record leaves the prepared answers in place: getScore still returns 12
  // afterwards.
  phone().record.Clear();
  // Lua integers, floats, strings and booleans each reach Java as their own kind. SendNotification
  // takes whole numbers, so 90.9 is cut to 90 and not rounded to 91. Comparing the device id with
  // itself checks that it is stable between calls.
  const auto results = Run(R"(
    ADUtil.CallJavaFunc("setUser", "player", 7, 2.5)
    ADUtil.CallJavaFunc("setFlag", true)
    ADUtil.SendNotification(90.9, 7)
    return ADUtil.CallJavaFuncWithReturnValue("getScore"), ADUtil.IsBannerReady(),
           ADUtil.GetDeviceId() == ADUtil.GetDeviceId()
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 12);
  EXPECT_FALSE(results.at(1).AsBoolean()) << "ADUtil.IsBannerReady()";
  EXPECT_TRUE(results.at(2).AsBoolean()) << "ADUtil.GetDeviceId() == ADUtil.GetDeviceId()";
  const auto calls = Calls();
  EXPECT_THAT(calls, Contains("com.quarn.game.ad.Mediation.setUser(player, 7, 2.5)"));
  EXPECT_THAT(calls, Contains("com.quarn.game.ad.Mediation.setFlag(true)"));
  EXPECT_THAT(calls, Contains("com.quarn.game.message.notify.QornNotificationUtil."
                              "sendNotification(activity, 90, 7)"));
}

TEST_F(ServicesLuaTest, TheGenericCallsTakeAnyNumberOfJavaArguments) {
  phone().mediation.Answer("sum", std::int32_t{15});
  phone().mediation.Answer("name", std::string("five"));
  phone().record.Clear();
  // Forty arguments, unpacked from a table, show that the count is not limited by a fixed set of
  // overloads.
  const auto results = Run(R"(
    ADUtil.CallJavaFunc("five", 1, 2, 3, 4, 5)
    local many = {} for i = 1, 40 do many[i] = i end
    ADUtil.CallJavaFunc("forty", table.unpack(many))
    return ADUtil.CallJavaFuncWithReturnValue("sum", 1, 2, 3, 4, 5),
           ADUtil.CallJavaFuncWithReturnString("name", "a", "b", "c", "d", "e")
  )");
  EXPECT_EQ(results.at(0).AsInteger(), 15);
  EXPECT_EQ(results.at(1).AsString(), "five");
  // Builds the expected text "forty(1, 2, ..., 40"; the closing bracket is added at the
  // comparison.
  std::string forty = "com.quarn.game.ad.Mediation.forty(1";
  for (int i = 2; i <= 40; ++i) forty += ", " + std::to_string(i);
  const auto calls = Calls();
  EXPECT_THAT(calls, Contains("com.quarn.game.ad.Mediation.five(1, 2, 3, 4, 5)"));
  EXPECT_THAT(calls, Contains(forty + ")"));
  EXPECT_THAT(calls, Contains("com.quarn.game.ad.Mediation.sum(1, 2, 3, 4, 5)"));
  EXPECT_THAT(calls, Contains("com.quarn.game.ad.Mediation.name(a, b, c, d, e)"));
}

TEST_F(ServicesLuaTest, AnArgumentJavaCannotTakeIsAScriptError) {
  // A table has no Java counterpart here, and the failure must surface as a Lua error that a
  // script can catch.
  EXPECT_THROW(Run(R"(ADUtil.CallJavaFunc("x", {}))"), lua::Error);
}

TEST_F(ServicesLuaTest, ScriptsLogProductAnalyticsEventsThroughTheSdkManager) {
  phone().record.Clear();
  SdkManager* manager = SdkManager::FindInstance();
  ASSERT_NE(manager, nullptr);
  lua::Runtime& env = *XLuaManager::FindInstance()->GetLuaEnv();
  // The manager is a live C++ object, published as a global so that the script can use method
  // calls on it.
  env.Globals().Set("Manager", lua::Value(lua::ObjectValue(env.state(), manager)));
  Run(R"(
    Manager:logCustomEventTD("level_end", { level = 3, won = true, name = "pyramid" })
    Manager:logEventPurchaseTD("google", "item.1", "Coins", 199, 1500, "EUR", false, false,
                               false, {}, "order-1")
  )");
  const auto calls = phone().record.calls();
  ASSERT_EQ(calls.size(), 2U);
  // The keys come out in alphabetical order, whatever order the script's table used, which keeps
  // the text comparable.
  EXPECT_EQ(calls[0].arguments.at(1), R"({"level":3,"name":"pyramid","won":true})");
  EXPECT_EQ(nlohmann::json::parse(calls[1].arguments.at(1)).size(), 10U);
  // The tenth argument must be an empty table: `{}` was accepted above, while one with a "channel"
  // entry is an error.
  EXPECT_THROW(Run(R"(Manager:logEventPurchaseTD("g", "i", "n", 1, 1, "EUR", false, false,
                                                 false, { channel = "x" }, "o"))"),
               lua::Error);
}

TEST_F(ServicesLuaTest, SdkConfigFieldsAreReadWriteAndTheAdIdsAreOutOfReach) {
  // The list is filled first, so the nil read by the script means the field is not exposed, not
  // that it is empty.
  SDKConfig::AD_IDs = {"abcdefghij.skadnetwork"};
  const auto results = Run(R"(
    SDKConfig.TD_APPId = "from-script"
    return SDKConfig.TD_APPId, SDKConfig.AD_IDs
  )");
  EXPECT_EQ(results.at(0).AsString(), "from-script");
  EXPECT_EQ(SDKConfig::TD_APPId, "from-script");
  EXPECT_TRUE(results.at(1).IsNil());
}

TEST_F(ServicesLuaTest, HandheldVibrates) {
  phone().record.Clear();
  Run("Handheld.Vibrate()");
  // ElementsAre demands exactly this one call, with nothing else recorded beside it.
  EXPECT_THAT(Calls(), ::testing::ElementsAre("Handheld.Vibrate()"));
}

}  // namespace
