#pragma once

#include <functional>
#include <string>

#include "platform/device/apps_flyer_sdk.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/table.hpp"

// Receives the attribution SDK's callbacks on the scene object "AppFlyerAnalytics". Creating it
// does nothing: the script host calls Initialize once the runtime exists, which binds the
// component's script and reads three callback functions from the table the script returns. On
// the first conversion data of the installation it sends the install row.
class AppFlyerBehaviour : public engine::Behaviour, public device::AttributionCallbacks {
 public:
  static constexpr const char* kObjectName = "AppFlyerAnalytics";
  static constexpr const char* kOnlyOnceKey = "BQOnlyOne";

  // The script in the script bundle, a scene setting.
  std::string scriptPath;
  // The table the script returned; empty until a binding succeeds.
  lua::Table metatable;

  // Sends the install row for conversion data: the analytics uploader's PutBaseData, unless a
  // test puts something else here. Nothing is sent while it is empty.
  static std::function<void(const std::string& conversionData)> sendInstallRow;

  // Binds: runs the script in a private environment of the script host's runtime and keeps the
  // one table it must return, then reads "onAppOpenAttribution", "onAppOpenAttributionFailure"
  // and "onConversionDataFail" from it. A failure is logged as two errors (the object's name,
  // then "LuaBehaivour Initialize:" and the failure) and leaves the component unbound.
  void Initialize();

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  void OnDestroy() override;

 private:
  void Bind();
  void CallScript(const lua::Function& function, const std::string& text);
  void Release();

  lua::Table scriptEnv_;
  lua::Function appOpenAttribution_;
  lua::Function appOpenAttributionFailure_;
  lua::Function conversionDataFail_;
};
