#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/mono_singleton.hpp"
#include "platform/device/firebase_sdk.hpp"
#include "platform/engine/routine.hpp"
#include "platform/lua/function.hpp"

// Starts the outside SDKs in their fixed order and the script host: on creation Facebook, the
// loading record of stage 1 and the host's Init; before the first frame Firebase, AppsFlyer
// (loading stage 2), ThinkingData and Usercentrics. It passes push tokens to the scripts and logs
// product-analytics events for them.
class SdkManager : public MonoSingleton<SdkManager> {
 public:
  static inline bool First = true;

  // The component that receives the attribution SDK's callbacks; the scene or the scripts set it.
  engine::WeakRef<engine::Behaviour> afCallback;
  std::optional<device::FirebaseApp> firebaseApp;
  lua::Function onTokenReceived;
  bool hasAddFCMEvent = false;

  void MessagingInit();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const std::string& from);
  // Reads "onTokenReceived" from the scripts' SDK-manager table.
  void InitializeLua();

  void logCustomEventTD(const std::string& eventName, const nlohmann::ordered_json& customParams);
  // Tracks "trackrevenue" with the custom parameters and ten properties of the purchase; a custom
  // parameter named as one of those throws std::invalid_argument.
  void logEventPurchaseTD(const std::string& channel, const std::string& itemid,
                          const std::string& itemName, int usdPrice, int price,
                          const std::string& currency, bool isTest, bool isTrial, bool isScalp,
                          const std::vector<std::pair<std::string, std::string>>& customParams,
                          const std::string& orderId);
  // Kept for the scripts that still call them; they do nothing.
  void logCustomEvent(const std::string& eventName, const std::string& eventId,
                      const nlohmann::ordered_json& customParams);
  void logEventPurchase(const std::string& channel, const std::string& itemid,
                        const std::string& itemName, int usdPrice, int price,
                        const std::string& currency, bool isTest, bool isTrial, bool isScalp,
                        const std::vector<std::pair<std::string, std::string>>& customParams);

  void Start() override;
  // Takes Firebase's answer here, on the main thread: the check completes on the SDK's own
  // thread, while this component, its subscriptions and the scripts live on the main thread.
  void Update() override;
  void OnDestroy() override;

 protected:
  void Init() override;

 private:
  struct PendingCheck {
    std::mutex mutex;
    std::optional<device::DependencyStatus> status;
  };

  engine::Routine StartSdks();
  void StartFirebase();
  void StartAppsFlyer() const;
  static void StartThinkingData();
  static void StartUsercentrics();
  void FirebaseChecked(device::DependencyStatus status);

  std::shared_ptr<PendingCheck> pendingCheck_;
  int tokenSubscription_ = 0;
  int messageSubscription_ = 0;
};
