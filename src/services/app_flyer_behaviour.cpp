#include "services/app_flyer_behaviour.hpp"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "analytics/bq_reporter.hpp"
#include "core/xlua_manager.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "services/services_lua.hpp"

using engine::Log;

std::function<void(const std::string&)> AppFlyerBehaviour::sendInstallRow =
    &BQReporter::PutBaseData;

void AppFlyerBehaviour::Initialize() {
  try {
    Bind();
  } catch (const std::exception& error) {
    Release();
    Log::Error(gameObject().name());
    Log::Error(fmt::format("LuaBehaivour Initialize:{}", error.what()));
    return;
  }
  const auto member = [this](const char* name) { return metatable.Get(name).AsFunction(); };
  appOpenAttribution_ = member("onAppOpenAttribution");
  appOpenAttributionFailure_ = member("onAppOpenAttributionFailure");
  conversionDataFail_ = member("onConversionDataFail");
}

void AppFlyerBehaviour::Bind() {
  Release();
  XLuaManager* host = XLuaManager::FindInstance();
  lua::Runtime* runtime = host != nullptr ? host->GetLuaEnv() : nullptr;
  if (runtime == nullptr) throw std::runtime_error("the script runtime does not exist yet");
  lua::Table env = runtime->NewTable();
  {
    lua::Table meta = runtime->NewTable();
    meta.Set("__index", runtime->Globals());
    env.SetMetatable(meta);
  }
  env.Set("target", ScriptHandle(env, *this));
  std::string path = scriptPath;
  const auto text = XLuaManager::LoadLua(path);
  if (!text) throw std::runtime_error("no script " + scriptPath);
  const auto results =
      runtime->DoString(*text, fmt::format("LuaBehaviour({})", gameObject().name()), env);
  if (results.size() != 1 || results[0].type() != lua::Value::Type::Table) {
    throw std::runtime_error("the script must return one table");
  }
  scriptEnv_ = std::move(env);
  metatable = results[0].AsTable();
}

void AppFlyerBehaviour::onConversionDataSuccess(const std::string& conversionData) {
  Log::Info("appflyer onConversionDataSuccess" + conversionData);
  device::Phone& phone = device::Phone::Current();
  phone.appsFlyer.AFLog("didReceiveConversionData", conversionData);
  phone.thinkingData.Track("sendagentattribute",
                           device::AppsFlyerSdk::CallbackStringToDictionary(conversionData), "");
  if (!engine::PlayerPrefs::HasKey(kOnlyOnceKey) && sendInstallRow) sendInstallRow(conversionData);
  engine::PlayerPrefs::SetString(kOnlyOnceKey, conversionData);
  engine::PlayerPrefs::Save();
}

void AppFlyerBehaviour::CallScript(const lua::Function& function, const std::string& text) {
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

void AppFlyerBehaviour::Release() {
  appOpenAttribution_ = lua::Function();
  appOpenAttributionFailure_ = lua::Function();
  conversionDataFail_ = lua::Function();
  metatable = lua::Table();
  scriptEnv_ = lua::Table();
}

void AppFlyerBehaviour::OnDestroy() { Release(); }
