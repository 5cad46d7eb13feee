/*
 * Handles successful conversion data natively, sending it to the log, the analytics tracker and
 * the install row, and passes the failure and app-open callbacks on to functions taken from the
 * script's table. Initialize binds those functions and ReleaseCallbacks empties them; a callback
 * whose function is empty does nothing. The stored key kOnlyOnceKey carries the
 * once-per-installation state from one run to the next.
 */
#include "services/app_flyer_behaviour.hpp"

#include "analytics/bq_reporter.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "services/services_lua.hpp"

std::function<void(const std::string&)> AppFlyerBehaviour::sendInstallRow =
    &BQReporter::PutBaseData;

void AppFlyerBehaviour::Awake() {}

void AppFlyerBehaviour::Initialize() {
  // Empties the functions of an earlier binding first, so a repeated call that finds no table
  // leaves none of the old ones in place.
  ReleaseCallbacks();
  LuaBehaviour::Initialize();
  const lua::Table& table = GetMetatable();
  if (!table) return;
  appOpenAttribution_ = table.Get("onAppOpenAttribution").AsFunction();
  appOpenAttributionFailure_ = table.Get("onAppOpenAttributionFailure").AsFunction();
  conversionDataFail_ = table.Get("onConversionDataFail").AsFunction();
}

void AppFlyerBehaviour::onConversionDataSuccess(const std::string& conversionData) {
  engine::Log::Info("appflyer onConversionDataSuccess" + conversionData);
  device::Phone& phone = device::Phone::Current();
  phone.appsFlyer.AFLog("didReceiveConversionData", conversionData);
  phone.thinkingData.Track("sendagentattribute",
                           device::AppsFlyerSdk::CallbackStringToDictionary(conversionData), "");
  // The presence of the key marks the row as handled, whatever its value, so this test has to come
  // before SetString writes it.
  if (!engine::PlayerPrefs::HasKey(kOnlyOnceKey) && sendInstallRow) sendInstallRow(conversionData);
  engine::PlayerPrefs::SetString(kOnlyOnceKey, conversionData);
  engine::PlayerPrefs::Save();
}

void AppFlyerBehaviour::CallScript(const lua::Function& function, const std::string& text) {
  // The behaviour itself goes in as the first argument, ahead of the text.
  if (function) function.Call(ScriptHandle(function, *this), text);
}

void AppFlyerBehaviour::onConversionDataFail(const std::string& error) {
  CallScript(conversionDataFail_, error);
}

void AppFlyerBehaviour::onAppOpenAttribution(const std::string& attributionData) {
  CallScript(appOpenAttribution_, attributionData);
}

void AppFlyerBehaviour::onAppOpenAttributionFailure(const std::string& error) {
  CallScript(appOpenAttributionFailure_, error);
}

void AppFlyerBehaviour::ReleaseCallbacks() {
  appOpenAttribution_ = lua::Function();
  appOpenAttributionFailure_ = lua::Function();
  conversionDataFail_ = lua::Function();
}

void AppFlyerBehaviour::OnDestroy() {
  ReleaseCallbacks();
  LuaBehaviour::OnDestroy();
}
