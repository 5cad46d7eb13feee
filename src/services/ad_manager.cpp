/*
 * Connects the native ad events with script functions. Initialize reads the functions from the
 * host's table and subscribes one handler per event under this object's address; a raised event
 * then passes through its handler to Forward, which calls the script function if there is one.
 * OnDestroy takes the same five subscriptions away, so the two lists of events must stay in step.
 */
#include "services/ad_manager.hpp"

#include "core/xlua_manager.hpp"
#include "services/ad_events.hpp"
#include "services/services_lua.hpp"

namespace {

// An absent table gives an empty function, which Forward later skips.
lua::Function Member(const lua::Table& table, const char* name) {
  return table ? table.Get(name).AsFunction() : lua::Function();
}

}  // namespace

void ADManager::Initialize() {
  const XLuaManager* host = XLuaManager::FindInstance();
  // Without a host each function is set to an empty one, which also replaces those of an earlier
  // Initialize.
  const lua::Table table = host != nullptr ? host->luaAdManager : lua::Table();
  onVideoAdRewarded = Member(table, "onVideoAdRewarded");
  onVideoAdClosed = Member(table, "onVideoAdClosed");
  onInterstitialAdClosed = Member(table, "onInterstitialAdClosed");
  onInterstitialAdShown = Member(table, "onInterstitialAdShown");
  onAdShowFailed = Member(table, "onAdShowFailed");
  onAdLoadedEvent = Member(table, "onAdLoadedEvent");

  AdEvents* events = AdEvents::Instance();
  if (events == nullptr) return;
  // The handlers are stored in AdEvents, which may outlast this manager, so they hold a weak
  // reference and do nothing once it is gone.
  auto self = engine::WeakRef<ADManager>(this);
  const auto bind = [self](void (ADManager::*handler)(const std::string&, const std::string&,
                                                      const std::string&, const std::string&)) {
    return [self, handler](const std::string& adType, const std::string& platform,
                           const std::string& id, const std::string& subId) {
      if (ADManager* manager = self.Get()) (manager->*handler)(adType, platform, id, subId);
    };
  };
  // Add ignores a key it already holds, so a second Initialize refreshes the functions without
  // doubling the calls; the handlers read the members as they are when an event comes.
  events->OnVideoAdRewardedEvent.Add(this, bind(&ADManager::OnVideoAdRewarded));
  events->OnAdClosedEvent.Add(this, bind(&ADManager::OnVideoAdClosed));
  events->OnAdDisplayedEvent.Add(this, bind(&ADManager::OnInterstitialAdShown));
  events->OnAdDisplayFailedEvent.Add(this, bind(&ADManager::OnAdShowFailed));
  events->OnAdLoadedEvent.Add(this, bind(&ADManager::OnAdLoadedEvent));
}

void ADManager::Forward(const lua::Function& function, const std::string& adType,
                        const std::string& platform, const std::string& id,
                        const std::string& subId) {
  if (!function) return;
  // The function itself supplies the script state in which the handle for this object is made.
  function.Call(ScriptHandle(function, *this), adType, platform, id, subId);
}

void ADManager::OnVideoAdRewarded(const std::string& adType, const std::string& platform,
                                  const std::string& id, const std::string& subId) {
  Forward(onVideoAdRewarded, adType, platform, id, subId);
}

void ADManager::OnVideoAdClosed(const std::string& adType, const std::string& platform,
                                const std::string& id, const std::string& subId) {
  if (adType == "reward_video") {
    Forward(onVideoAdClosed, adType, platform, id, subId);
  } else if (adType == "interstitial") {
    Forward(onInterstitialAdClosed, adType, platform, id, subId);
  }
}

// Forwards every displayed ad type, not interstitials alone; the script can tell them apart by
// adType.
void ADManager::OnInterstitialAdShown(const std::string& adType, const std::string& platform,
                                      const std::string& id, const std::string& subId) {
  Forward(onInterstitialAdShown, adType, platform, id, subId);
}

void ADManager::OnAdShowFailed(const std::string& adType, const std::string& platform,
                               const std::string& id, const std::string& subId) {
  Forward(onAdShowFailed, adType, platform, id, subId);
}

void ADManager::OnAdLoadedEvent(const std::string& adType, const std::string& platform,
                                const std::string& id, const std::string& subId) {
  Forward(onAdLoadedEvent, adType, platform, id, subId);
}

void ADManager::OnDestroy() {
  MonoSingleton<ADManager>::OnDestroy();
  // FindInstance rather than Instance, so that teardown does not make a new AdEvents just to
  // unsubscribe from it.
  if (AdEvents* events = AdEvents::FindInstance()) {
    for (AdEvent* event :
         {&events->OnVideoAdRewardedEvent, &events->OnAdClosedEvent, &events->OnAdDisplayedEvent,
          &events->OnAdDisplayFailedEvent, &events->OnAdLoadedEvent}) {
      event->Remove(this);
    }
  }
}
