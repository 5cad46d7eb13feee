#pragma once

#include <functional>
#include <string>

#include "platform/device/apps_flyer_sdk.hpp"
#include "platform/lua/function.hpp"
#include "scriptbound/lua_behaviour.hpp"

// Receives the attribution SDK's callbacks on the scene object "AppFlyerAnalytics". Creating it
// binds nothing, since the script runtime does not exist yet: the script host calls Initialize
// once it does, which binds as every script-bound component does and then reads three callback
// functions from the script's table. On the first conversion data of the installation it sends
// the install row.
class AppFlyerBehaviour : public LuaBehaviour, public device::AttributionCallbacks {
 public:
  static constexpr const char* kObjectName = "AppFlyerAnalytics";
  static constexpr const char* kOnlyOnceKey = "BQOnlyOne";

  // Sends the install row for conversion data: the analytics uploader's PutBaseData, unless a
  // test puts something else here. Nothing is sent while it is empty.
  static std::function<void(const std::string& conversionData)> sendInstallRow;

  // The base binding, then "onAppOpenAttribution", "onAppOpenAttributionFailure" and
  // "onConversionDataFail" from the table (each may be missing).
  void Initialize() override;

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  void CallScript(const lua::Function& function, const std::string& text);
  void ReleaseCallbacks();

  lua::Function appOpenAttribution_;
  lua::Function appOpenAttributionFailure_;
  lua::Function conversionDataFail_;
};
