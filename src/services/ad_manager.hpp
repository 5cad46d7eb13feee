#pragma once

#include <string>

#include "core/mono_singleton.hpp"
#include "platform/lua/function.hpp"

// Forwards the ad events to the functions of the scripts' ad-manager table. Only after
// Initialize (called by the script host once its global script has run) do events reach the
// scripts; each function is called with (this component, adType, platform, id, subId), and one
// the table lacks is skipped.
class ADManager : public MonoSingleton<ADManager> {
 public:
  lua::Function onVideoAdRewarded;
  lua::Function onVideoAdClosed;
  lua::Function onInterstitialAdClosed;
  lua::Function onInterstitialAdShown;
  lua::Function onAdShowFailed;
  lua::Function onAdLoadedEvent;

  // Reads the six functions from the script host's ad-manager table and subscribes to the
  // events of AdEvents (making it when there is none).
  void Initialize();

  void OnVideoAdRewarded(const std::string& adType, const std::string& platform,
                         const std::string& id, const std::string& subId);
  // Rewarded videos and interstitials have their own close functions; other ad types (banners)
  // reach none.
  void OnVideoAdClosed(const std::string& adType, const std::string& platform,
                       const std::string& id, const std::string& subId);
  void OnInterstitialAdShown(const std::string& adType, const std::string& platform,
                             const std::string& id, const std::string& subId);
  void OnAdShowFailed(const std::string& adType, const std::string& platform, const std::string& id,
                      const std::string& subId);
  void OnAdLoadedEvent(const std::string& adType, const std::string& platform,
                       const std::string& id, const std::string& subId);

  void OnDestroy() override;

 private:
  void Forward(const lua::Function& function, const std::string& adType,
               const std::string& platform, const std::string& id, const std::string& subId);
};
