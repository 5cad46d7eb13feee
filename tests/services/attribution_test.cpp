/*
 * Checks how attribution callbacks travel from the simulated AppsFlyer SDK through
 * AppFlyerBehaviour to three places: the install row hook, the tracking calls and stored
 * preference, and the functions of a Lua script. StartGame creates the component and binds it to
 * the script given as its second argument, so it must come before any callback is sent. Conversion
 * data is handled in C++, while the other callbacks are passed on to the script.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/xlua_manager.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "services/app_flyer_behaviour.hpp"
#include "services_fixture.hpp"

namespace {

using engine::LogType;
using services_testing::ServicesTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The two payloads differ in each value, so a check can tell which of them was sent or stored.
constexpr const char* kFirst = R"({"media_source":"ads","af_status":"Non-organic"})";
constexpr const char* kSecond = R"({"media_source":"other","af_status":"Organic"})";

// The returned table becomes the component's metatable, which is how the test reads the list back.
// Each function made by note appends its name and text, and asserts that the component passed in
// is the one the script is bound to.
constexpr const char* kCallbacks = R"(
  local AppFlyer = { heard = {} }
  local function note(name)
    return function(component, text)
      assert(component == target)
      AppFlyer.heard[#AppFlyer.heard + 1] = name .. " " .. text
    end
  end
  AppFlyer.onAppOpenAttribution = note("open")
  AppFlyer.onAppOpenAttributionFailure = note("openFailure")
  AppFlyer.onConversionDataFail = note("fail")
  return AppFlyer
)";

class AttributionTest : public ServicesTest {
 protected:
  AttributionTest() {
    // The hook is a static member, so it is replaced in the constructor, before any test can send
    // conversion data.
    AppFlyerBehaviour::sendInstallRow = [this](const std::string& data) { rows.push_back(data); };
  }
  // Picks the Track calls out of everything the phone recorded and joins event name and properties
  // into one text, in call order.
  std::vector<std::string> Tracked() const {
    std::vector<std::string> tracked;
    for (const auto& call : phone().record.calls()) {
      if (call.target == "ThinkingData" && call.method == "Track") {
        tracked.push_back(call.arguments.at(0) + " " + call.arguments.at(1));
      }
    }
    return tracked;
  }
  // Follows the lookups without null checks, so it may be called only after StartGame has created
  // the script host and the object.
  static AppFlyerBehaviour* Attribution() {
    return XLuaManager::FindInstance()
        ->engine()
        .Find(AppFlyerBehaviour::kObjectName)
        ->GetComponent<AppFlyerBehaviour>();
  }

  std::vector<std::string> rows;
};

TEST_F(AttributionTest, TheFirstConversionDataSendsTheInstallRowOnce) {
  StartGame("return {}, {}, {}", kCallbacks);
  phone().appsFlyer.SendConversionData(kFirst);
  phone().appsFlyer.SendConversionData(kSecond);

  // Only the install row is limited to the first data. Both payloads are tracked, and the
  // preference is overwritten each time, so it ends up holding the second one.
  EXPECT_THAT(rows, ElementsAre(kFirst));
  EXPECT_THAT(Tracked(), ElementsAre(std::string("sendagentattribute ") + kFirst,
                                     std::string("sendagentattribute ") + kSecond));
  EXPECT_EQ(engine::PlayerPrefs::GetString(AppFlyerBehaviour::kOnlyOnceKey), kSecond);
  EXPECT_EQ(log.Count(LogType::Info, std::string("appflyer onConversionDataSuccess") + kFirst), 1);
  EXPECT_THAT(Calls("AppsFlyer"),
              ::testing::Contains(std::string("AppsFlyer.AFLog(didReceiveConversionData, ") +
                                  kSecond + ")"));
}

TEST_F(AttributionTest, MalformedConversionDataEndsTheCallbackAndStoresNothing) {
  StartGame("return {}, {}, {}", kCallbacks);
  // Parsing comes before any effect: the bad text ends in one logged exception, with no row sent
  // and no preference that would block a later valid one.
  phone().appsFlyer.SendConversionData("not json");
  EXPECT_THAT(rows, IsEmpty());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppFlyerBehaviour::kOnlyOnceKey));
  EXPECT_EQ(log.Count(LogType::Exception, "not a JSON object"), 1);
}

TEST_F(AttributionTest, TheOtherCallbacksReachTheScriptFunctions) {
  StartGame("return {}, {}, {}", kCallbacks);
  phone().appsFlyer.SendConversionDataFail("timeout");
  phone().appsFlyer.SendAppOpenAttribution("deep-link");
  phone().appsFlyer.SendAppOpenAttributionFailure("none");
  const lua::Table heard = Attribution()->GetMetatable().Get("heard").AsTable();
  std::vector<std::string> texts;
  // Lua lists start at 1, so the loop includes Length().
  for (std::int64_t i = 1; i <= heard.Length(); ++i) texts.push_back(heard.Get(i).AsString());
  EXPECT_THAT(texts, ElementsAre("fail timeout", "open deep-link", "openFailure none"));
}

TEST_F(AttributionTest, AScriptThatReturnsNoTableLeavesTheComponentUnbound) {
  // The script runs but returns numbers, so there is no table to bind. Two errors result, one with
  // the script's name and one from the initialisation.
  StartGame("return {}, {}, {}", "return 1, 2");
  EXPECT_FALSE(Attribution()->GetMetatable());
  EXPECT_EQ(log.Count(LogType::Error, "AppFlyerAnalytics"), 1);
  EXPECT_EQ(log.Count(LogType::Error, "LuaBehaivour Initialize:"), 1);
  // An unbound component must swallow the callback without raising an exception.
  phone().appsFlyer.SendConversionDataFail("timeout");
  EXPECT_EQ(log.Count(LogType::Exception, ""), 0);
}

TEST_F(AttributionTest, WithoutACallbackObjectTheCallbacksAreLoggedAsLost) {
  StartGame("return {}, {}, {}", kCallbacks);
  // Initialising again with no object replaces the receiver set at start-up, so the data sent next
  // ends as a warning.
  phone().appsFlyer.initSDK("key", "app", nullptr);
  phone().appsFlyer.SendConversionData(kFirst);
  EXPECT_THAT(rows, IsEmpty());
  EXPECT_EQ(log.Count(LogType::Warning, "no callback object"), 1);
}

}  // namespace
