/*
 * Follows ad events from the phone's mediation channel to Lua. A JSON parameter is parsed by
 * AdEvents, logged and raised as an event, and ADManager, once the game has started, hands it to a
 * function of the script's ad table. The fake table notes each call in `Seen`, which the tests
 * compare with what was sent. The last tests check the subscription list and the parser on their
 * own, without a running game.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/xlua_manager.hpp"
#include "services/ad_events.hpp"
#include "services/ad_manager.hpp"
#include "services_fixture.hpp"

namespace {

using engine::LogType;
using services_testing::ServicesTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An ad-manager table whose functions note what reached them in `Seen`.
constexpr const char* kAdGlobal = R"(
  Seen = {}
  local function note(name)
    return function(manager, adType, platform, id, subId)
      assert(manager ~= nil)
      Seen[#Seen + 1] = table.concat({name, adType, platform, id, subId}, " ")
    end
  end
  local ads = {}
  for _, name in ipairs({"onVideoAdRewarded", "onVideoAdClosed", "onInterstitialAdClosed",
                         "onInterstitialAdShown", "onAdShowFailed", "onAdLoadedEvent"}) do
    ads[name] = note(name)
  end
  return {}, ads, {}
)";

// `Seen` is read from the manager's script environment, where the chunk's globals end up, so
// StartGame must have run before it is read.
class AdManagerTest : public ServicesTest {
 protected:
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen;
    const lua::Table table = XLuaManager::FindInstance()->scriptEnv.Get("Seen").AsTable();
    for (std::int64_t i = 1; i <= table.Length(); ++i) seen.push_back(table.Get(i).AsString());
    return seen;
  }
  static void Send(const char* method, const std::string& param) {
    phone().mediation.SendAdEvent(method, param);
  }
};

TEST_F(AdManagerTest, EachEventReachesItsScriptFunction) {
  // The noted text puts the type before the platform, the reverse of the JSON. A missing sub_id
  // arrives as an empty string, and joining it still adds a separator, which is why those lines
  // end in a space. Closing splits by type: a reward video and an interstitial go to different
  // functions.
  StartGame(kAdGlobal);
  Send("onAdLoaded", R"({"platform":"max","type":"banner","id":"b1","sub_id":"s1"})");
  Send("onUserEarnedReward", R"({"platform":"max","type":"reward_video","id":"v1"})");
  Send("onAdFailedToDisplay", R"({"platform":"max","type":"interstitial","id":"i1"})");
  Send("onAdClosed", R"({"platform":"max","type":"reward_video","id":"v1"})");
  Send("onAdClosed", R"({"platform":"max","type":"interstitial","id":"i1"})");
  EXPECT_THAT(
      Seen(),
      ElementsAre("onAdLoadedEvent banner max b1 s1", "onVideoAdRewarded reward_video max v1 ",
                  "onAdShowFailed interstitial max i1 ", "onVideoAdClosed reward_video max v1 ",
                  "onInterstitialAdClosed interstitial max i1 "));
  EXPECT_EQ(log.Count(LogType::Info, "onAdLoaded banner max b1 s1"), 1);
}

TEST_F(AdManagerTest, ABannerCloseIsLoggedAndReachesNothing) {
  StartGame(kAdGlobal);
  // A banner is neither a video nor an interstitial, so its close has no script function to go to,
  // yet the log line is still written.
  Send("onAdClosed", R"({"platform":"max","type":"banner","id":"b1"})");
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_EQ(log.Count(LogType::Info, "onAdClosed banner max b1 "), 1);
}

TEST_F(AdManagerTest, ADisplayedVideoCallsOnInterstitialAdShown) {
  StartGame(kAdGlobal);
  // The shown event is not split by type as closing is: a reward video also goes to the
  // interstitial function.
  Send("onAdDisplayed", R"({"platform":"max","type":"reward_video","id":"v2"})");
  EXPECT_THAT(Seen(), ElementsAre("onInterstitialAdShown reward_video max v2 "));
}

TEST_F(AdManagerTest, AFunctionTheTableLacksIsSkipped) {
  // The ad table is the chunk's second result and here lacks onAdLoadedEvent.
  StartGame("return {}, { onVideoAdRewarded = function() end }, {}");
  Send("onAdLoaded", R"({"type":"banner"})");
  // The three trailing spaces are the separators before the empty platform, id and sub id.
  EXPECT_EQ(log.Count(LogType::Info, "onAdLoaded banner   "), 1);
  EXPECT_EQ(log.Count(LogType::Exception, ""), 0);
}

TEST_F(AdManagerTest, EventsBeforeInitializeAreLoggedAndDropped) {
  // Only the receiver is added and no game is started, so nothing has subscribed when the event is
  // raised.
  engine.CreateGameObject("AdEvents").AddComponent<AdEvents>();
  Send("onAdLoaded", R"({"type":"banner"})");
  EXPECT_EQ(log.Count(LogType::Info, "onAdLoaded banner   "), 1);
  EXPECT_EQ(ADManager::FindInstance(), nullptr);
}

TEST_F(AdManagerTest, ADestroyedManagerRemovesItsSubscriptions) {
  StartGame(kAdGlobal);
  AdEvents* events = AdEvents::FindInstance();
  ASSERT_NE(events, nullptr);
  // Confirms that a subscription exists first; otherwise the empty lists at the end would prove
  // nothing.
  EXPECT_FALSE(events->OnAdClosedEvent.empty());
  ADManager::FindInstance()->DestroySelf();
  // The manager goes away during a frame, and its subscriptions with it, while AdEvents lives on
  // and can still be inspected.
  Frames(1);
  for (const AdEvent* event :
       {&events->OnAdLoadedEvent, &events->OnAdDisplayedEvent, &events->OnAdClosedEvent,
        &events->OnAdDisplayFailedEvent, &events->OnVideoAdRewardedEvent}) {
    EXPECT_TRUE(event->empty());
  }
}

TEST_F(AdManagerTest, SubscribingTwiceKeepsOneSubscription) {
  AdEvent event;
  int calls = 0;
  // Only the address of this variable matters: it identifies the subscriber.
  const int key = 0;
  event.Add(&key, [&calls](auto&&...) { ++calls; });
  // The second handler adds 10 so the outcomes differ: 1 means the first was kept, 10 that it was
  // replaced, 11 that both ran. Removing an address that never subscribed, as the next line does,
  // changes nothing.
  event.Add(&key, [&calls](auto&&...) { calls += 10; });
  event.Remove(&calls);
  event.Raise("banner", "", "", "");
  EXPECT_EQ(calls, 1);
  event.Remove(&key);
  EXPECT_TRUE(event.empty());
}

TEST(AdEventParamTest, AnOverlongParameterReadsAsNothing) {
  // The padding alone is as long as the limit, so with the JSON around it the text is over. The
  // short text of the same shape parses, which shows that length is the reason for the empty
  // result.
  const std::string padded =
      R"({"type":"banner","pad":")" + std::string(AdEvents::kMaxParamSize, ' ') + R"("})";
  EXPECT_EQ(AdEvents::ParseParam(padded).adType, "");
  EXPECT_EQ(AdEvents::ParseParam(R"({"type":"banner","pad":"  "})").adType, "banner");
}

TEST(AdEventParamTest, ParametersReadWhatIsThere) {
  // Expected values are listed in the order platform, type, id, sub id.
  struct Case {
    const char* text;
    AdEvents::Param param;
  };
  // Text that is empty, malformed, null or an array gives four empty strings and doesn't throw. A
  // field of the wrong type blanks only itself: with type 5 the id "i" is still read. Unknown keys
  // such as "x" are ignored.
  for (const Case& c : {
           Case{R"({"type":"banner"})", {"", "banner", "", ""}},
           Case{R"({"platform":"p","type":"t","id":"i","sub_id":"s","x":"y"})",
                {"p", "t", "i", "s"}},
           Case{"", {}},
           Case{"null", {}},
           Case{"not json", {}},
           Case{R"(["banner"])", {}},
           Case{R"({"type":5,"id":"i"})", {"", "", "i", ""}},
       }) {
    const AdEvents::Param param = AdEvents::ParseParam(c.text);
    EXPECT_EQ(param.platform, c.param.platform) << c.text;
    EXPECT_EQ(param.adType, c.param.adType) << c.text;
    EXPECT_EQ(param.id, c.param.id) << c.text;
    EXPECT_EQ(param.subId, c.param.subId) << c.text;
  }
}

}  // namespace
