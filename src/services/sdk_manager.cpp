/*
 * Brings up the outside SDKs and the script host, then carries push tokens to the scripts and
 * analytics events to ThinkingData. Init deals with Facebook and the host, and Start runs the
 * other SDKs from one coroutine. Firebase's check finishes later: its callback leaves the status
 * in a shared PendingCheck, Update picks it up, and FirebaseChecked obtains the app and subscribes
 * to messaging. Tokens reach a script only once InitializeLua has bound onTokenReceived. OnDestroy
 * removes the subscriptions and lets go of the app, the script function and a check still pending.
 */
#include "services/sdk_manager.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"
#include "services/ad_util.hpp"
#include "services/sdk_config.hpp"
#include "services/services_lua.hpp"

using engine::Log;

namespace {

void RecordLoading(int stage) {
  // The recorder may be unset, and the stage then goes unrecorded.
  if (const auto& record = HostServices::Current().recordLoading) record(stage);
}

bool OnAndroid() { return engine::Device::Current().platform == engine::RuntimePlatform::Android; }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

void SdkManager::Init() {
  device::FacebookSdk& facebook = device::Phone::Current().facebook;
  if (facebook.IsInitialized()) {
    facebook.ActivateApp();
  } else {
    // Activation has to wait until initialisation is complete, so on this path it runs from the
    // completion callback.
    facebook.Init([] { device::Phone::Current().facebook.ActivateApp(); });
  }
  if (First) First = false;
  RecordLoading(1);
  if (XLuaManager* host = XLuaManager::FindInstance()) {
    host->Init();
  } else {
    Log::Warning("SdkManager: no script host in the scene to start");
  }
}

void SdkManager::Start() { StartCoroutine(StartSdks()); }

// The four starts run back to back in the same step; the coroutine suspends only after the last of
// them.
engine::Routine SdkManager::StartSdks() {
  StartFirebase();
  StartAppsFlyer();
  StartThinkingData();
  StartUsercentrics();
  co_await engine::NextFrame{};
}

void SdkManager::StartFirebase() {
  // The callback shares ownership of the PendingCheck and does not touch this component, so an
  // answer that arrives after OnDestroy still has valid memory to write to and is simply not read.
  auto pending = std::make_shared<PendingCheck>();
  pendingCheck_ = pending;
  device::Phone::Current().firebase.CheckAndFixDependenciesAsync(
      [pending](device::DependencyStatus status) {
        const std::lock_guard lock(pending->mutex);
        pending->status = status;
      });
}

void SdkManager::Update() {
  if (!pendingCheck_) return;
  // The status is copied under the lock and handled after its release, so the SDK's thread never
  // waits for FirebaseChecked.
  std::optional<device::DependencyStatus> status;
  {
    const std::lock_guard lock(pendingCheck_->mutex);
    status = pendingCheck_->status;
  }
  if (!status) return;
  // Cleared before the status is handled, so the answer is taken once and later frames return at
  // the first test.
  pendingCheck_.reset();
  FirebaseChecked(*status);
}

void SdkManager::FirebaseChecked(device::DependencyStatus status) {
  if (status != device::DependencyStatus::Available) {
    Log::Error(fmt::format("Could not resolve all Firebase dependencies: {}", ToString(status)));
    return;
  }
  Log::Info("Firebase.DependencyStatus.Available: ");
  // Has to be set for the clean-up as well: OnDestroy removes the subscriptions only while
  // firebaseApp holds a value.
  firebaseApp = device::Phone::Current().firebase.DefaultInstance();
  MessagingInit();
}

void SdkManager::StartAppsFlyer() const {
  device::AppsFlyerSdk& appsFlyer = device::Phone::Current().appsFlyer;
  Log::Info("Appflyer Init");
  if (AppConfig::Debug() == 1) appsFlyer.setIsDebug(true);
  // The weak reference is resolved at this moment, so afCallback has to be set before Start runs;
  // a component assigned later is not handed to the SDK here.
  appsFlyer.initSDK(SDKConfig::appsflyerDevkey, engine::Device::Current().applicationIdentifier,
                    afCallback.Get());
  appsFlyer.startSDK();
  if (OnAndroid()) appsFlyer.setAndroidIdData(ADUtil::GetDeviceId());
  RecordLoading(2);
}

void SdkManager::StartThinkingData() {
  const device::ThinkingDataSdk& thinkingData = device::Phone::Current().thinkingData;
  // One id serves twice: as the login account and as the "idfa" property below.
  const std::string deviceId = ADUtil::GetDeviceId();
  thinkingData.Init(SDKConfig::TD_APPId, SDKConfig::TD_ServerUrl);
  thinkingData.Login(deviceId, "");
  thinkingData.EnableAutoTrack(device::ThinkingDataSdk::kAllAutoTrackEvents, nullptr, "");
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  properties["app_id"] = SDKConfig::TD_APPId;
  properties["idfa"] = deviceId;
  properties["idfv"] = "";
  properties["android_id"] = ADUtil::GetAndroidId();
  properties["advertising_id"] = ADUtil::GetAdvertisingId();
  // Super properties accompany the events tracked afterwards, so the Track calls in this class
  // need not repeat these ids.
  thinkingData.SetSuperProperties(properties, "");
  thinkingData.EnableLog(false);
}

void SdkManager::StartUsercentrics() {
  device::UsercentricsSdk& usercentrics = device::Phone::Current().usercentrics;
  // Chosen before Initialize, which works with this ruleset. Any platform other than Android takes
  // the iOS one.
  usercentrics.SetRulesetId(OnAndroid() ? SDKConfig::RulesetID_Android : SDKConfig::RulesetID_Ios);
  Log::Info("InitCMP start");
  usercentrics.Initialize(
      [](const device::ConsentStatus& status) {
        Log::Info(fmt::format("InitCMP status.geolocationRuleset.bannerRequiredAtLocation :{}",
                              TrueFalse(status.bannerRequiredAtLocation)));
        // The consent layer appears only if the location requires a banner and consent is still to
        // be collected; either answer being false ends the callback without showing anything.
        if (!status.bannerRequiredAtLocation) return;
        Log::Info(fmt::format("InitCMP status.shouldCollectConsent :{}",
                              TrueFalse(status.shouldCollectConsent)));
        if (!status.shouldCollectConsent) return;
        device::Phone::Current().usercentrics.ShowFirstLayer([] {});
      },
      [](const std::string& message) {
        Log::Info("[USERCENTRICS] Error on AutoInitialize " + message);
      });
}

void SdkManager::MessagingInit() {
  Log::Info("MessagingInit");
  Log::Info(OnAndroid() ? "MessagingInit android" : "MessagingInit ios");
  // A second call keeps the one subscription there is.
  if (hasAddFCMEvent) return;
  hasAddFCMEvent = true;
  device::FirebaseMessaging& messaging = device::Phone::Current().messaging;
  // The subscriptions hold only a weak reference, so an event delivered after this component is
  // gone finds null and is dropped.
  auto self = engine::WeakRef<SdkManager>(this);
  tokenSubscription_ = messaging.AddTokenReceived([self](const std::string& token) {
    if (SdkManager* manager = self.Get()) manager->OnTokenReceived(token);
  });
  messageSubscription_ = messaging.AddMessageReceived([self](const std::string& from) {
    if (SdkManager* manager = self.Get()) manager->OnMessageReceived(from);
  });
}

void SdkManager::OnTokenReceived(const std::string& token) {
  Log::Info("Received Registration Token: " + token);
  // The script function receives this manager first and then the token. A token that arrives while
  // no function is bound is only logged.
  if (onTokenReceived) onTokenReceived.Call(ScriptHandle(onTokenReceived, *this), token);
}

void SdkManager::OnMessageReceived(const std::string& from) {
  Log::Info("Received a new message from: " + from);
}

void SdkManager::InitializeLua() {
  const XLuaManager* host = XLuaManager::FindInstance();
  // A missing host and a missing table both lead to an empty function, so calling this again never
  // keeps one from an earlier table.
  const lua::Table table = host != nullptr ? host->luaSdkManager : lua::Table();
  onTokenReceived = table ? table.Get("onTokenReceived").AsFunction() : lua::Function();
}

void SdkManager::logCustomEventTD(const std::string& eventName,
                                  const nlohmann::ordered_json& customParams) {
  device::Phone::Current().thinkingData.Track(eventName, customParams, "");
}

void SdkManager::logEventPurchaseTD(
    const std::string& channel, const std::string& itemid, const std::string& itemName,
    int usdPrice, int price, const std::string& currency, bool isTest, bool isTrial, bool isScalp,
    const std::vector<std::pair<std::string, std::string>>& customParams,
    const std::string& orderId) {
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  // Custom parameters come first in the ordered object. A name repeated among them keeps its first
  // position and takes the last value.
  for (const auto& [name, value] : customParams) properties[name] = value;
  const auto add = [&properties](const char* name, const nlohmann::ordered_json& value) {
    // A clash ends the call before Track, so nothing is sent: a custom "price", for example,
    // passes the loop above and throws when the purchase's own price is added.
    if (properties.contains(name)) {
      throw std::invalid_argument(
          fmt::format("the custom parameter {} repeats a property of the purchase", name));
    }
    properties[name] = value;
  };
  add("bi_order_id", orderId);
  add("channel", channel);
  add("bi_item_name", itemName);
  add("bi_item_id", itemid);
  add("price", price);
  add("currency", currency);
  add("usdprice", usdPrice);
  add("istrial", isTrial);
  add("istest", isTest);
  add("isscalp", isScalp);
  device::Phone::Current().thinkingData.Track("trackrevenue", properties, "");
}

void SdkManager::logCustomEvent(const std::string& /*eventName*/, const std::string& /*eventId*/,
                                const nlohmann::ordered_json& /*customParams*/) {}

void SdkManager::logEventPurchase(
    const std::string& /*channel*/, const std::string& /*itemid*/, const std::string& /*itemName*/,
    int /*usdPrice*/, int /*price*/, const std::string& /*currency*/, bool /*isTest*/,
    bool /*isTrial*/, bool /*isScalp*/,
    const std::vector<std::pair<std::string, std::string>>& /*customParams*/) {}

void SdkManager::OnDestroy() {
  MonoSingleton<SdkManager>::OnDestroy();
  // Without a subscription made by MessagingInit there are no ids to remove; clearing the flag
  // afterwards keeps a second OnDestroy from removing them again.
  if (firebaseApp && hasAddFCMEvent) {
    Log::Info("OnDestroy Remove FCM event");
    device::FirebaseMessaging& messaging = device::Phone::Current().messaging;
    messaging.RemoveTokenReceived(tokenSubscription_);
    messaging.RemoveMessageReceived(messageSubscription_);
    hasAddFCMEvent = false;
  }
  firebaseApp.reset();
  onTokenReceived = lua::Function();
  pendingCheck_.reset();
}
