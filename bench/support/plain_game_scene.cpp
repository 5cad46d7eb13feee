#include "support/plain_game_scene.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "core/app_config.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/transform.hpp"
#include "services/ad_util.hpp"
#include "services/sdk_config.hpp"

namespace bench_support {
namespace {

engine::GameObject& Child(engine::Engine& engine, const char* name, engine::GameObject& parent) {
  engine::GameObject& object = engine.CreateGameObject(name);
  object.transform().SetParent(&parent.transform(), false);
  return object;
}

bool German() { return engine::Device::Current().cultureName.find("de-DE") != std::string::npos; }

// The device's id as the SDKs are given it: made once and kept in the settings store.
std::string DeviceId() {
  if (!engine::PlayerPrefs::HasKey(ADUtil::kDeviceIdKey)) {
    engine::PlayerPrefs::SetString(ADUtil::kDeviceIdKey,
                                   engine::Device::Current().deviceUniqueIdentifier);
    engine::PlayerPrefs::Save();
  }
  return engine::PlayerPrefs::GetString(ADUtil::kDeviceIdKey);
}

}  // namespace

PlainGameScene::PlainGameScene(engine::Engine& engine) : engine_(engine) {
  engine::GameObject& root = engine.CreateGameObject("Game");
  host_ = &Child(engine, "XLuaManager", root);
  engine::GameObject& boot = Child(engine, "BootScreen", root);
  Child(engine, "bg", boot).AddComponent<engine::Image>();
  Child(engine, "Logo", boot).AddComponent<engine::Image>();
  window_ = &Child(engine, "OutVersionWindow", boot);
  login_ = &Child(engine, "LoginText", root);
  login_->AddComponent<engine::Text>();
  attribution_ = &Child(engine, "AppFlyerAnalytics", root);
  Child(engine, "SdkManager", root);
}

void PlainGameScene::Start() {
  // The script host's object wakes first: the device level, the configuration line, the
  // out-of-version window hidden.
  AppConfig::SetDEVICE_LEVEL(3);
  const int debug = AppConfig::Debug();
  const std::string codeVersion = AppConfig::CodeVersion();
  const int lan = AppConfig::LAN();
  engine::Log::Info(
      fmt::format("Xluamanager appconfig : {} versioncode : {} lan : {}", debug, codeVersion, lan));
  window_->SetActive(false);
  // Whether the boot screen shows the special background: two settings read, as on every start.
  if (engine::PlayerPrefs::GetInt(settings_keys::kDlcSpecialCanShow) == 1) {
    benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt(settings_keys::kAllDlcDownloaded));
  }

  device::Phone& phone = device::Phone::Current();
  if (phone.facebook.IsInitialized()) {
    phone.facebook.ActivateApp();
  } else {
    phone.facebook.Init([] { device::Phone::Current().facebook.ActivateApp(); });
  }

  login_->GetComponent<engine::Text>()->set_text(German() ? "Überprüfe auf Konfiguration Updates…"
                                                          : "Checking for configuration updates…");

  phone.firebase.CheckAndFixDependenciesAsync([](device::DependencyStatus) {});
  engine::Log::Info("Appflyer Init");
  if (debug == 1) phone.appsFlyer.setIsDebug(true);
  phone.appsFlyer.initSDK(SDKConfig::appsflyerDevkey,
                          engine::Device::Current().applicationIdentifier,
                          &attribution_->transform());
  phone.appsFlyer.startSDK();
  const bool android = engine::Device::Current().platform == engine::RuntimePlatform::Android;
  if (android) phone.appsFlyer.setAndroidIdData(DeviceId());
  const std::string deviceId = DeviceId();
  phone.thinkingData.Init(SDKConfig::TD_APPId, SDKConfig::TD_ServerUrl);
  phone.thinkingData.Login(deviceId, "");
  phone.thinkingData.EnableAutoTrack(device::ThinkingDataSdk::kAllAutoTrackEvents, nullptr, "");
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  properties["app_id"] = SDKConfig::TD_APPId;
  properties["idfa"] = deviceId;
  properties["idfv"] = "";
  properties["android_id"] = ADUtil::GetAndroidId();
  properties["advertising_id"] = ADUtil::GetAdvertisingId();
  phone.thinkingData.SetSuperProperties(properties, "");
  phone.thinkingData.EnableLog(false);
  phone.usercentrics.SetRulesetId(android ? SDKConfig::RulesetID_Android
                                          : SDKConfig::RulesetID_Ios);
  engine::Log::Info("InitCMP start");
  phone.usercentrics.Initialize(
      [](const device::ConsentStatus&) {},
      [](const std::string& message) {
        engine::Log::Info("[USERCENTRICS] Error on AutoInitialize " + message);
      });
}

}  // namespace bench_support
