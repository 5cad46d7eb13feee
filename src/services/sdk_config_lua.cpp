/*
 * Binds the text settings as static fields of a Lua class, by the address of the C++ field, so
 * scripts and native code work on the same values.
 */
#include "platform/lua/class_binding.hpp"
#include "services/sdk_config.hpp"
#include "services/services_lua.hpp"

// AD_IDs stays out of the scripts' reach.
void RegisterSDKConfig(lua::Registry& registry) {
  using C = SDKConfig;
  // Each setting is listed by hand; one added to SDKConfig stays invisible to scripts until it
  // gets a line here.
  lua::ClassBinding<C>(registry, "SDKConfig")
      .StaticField("AppLovinSdkKey", &C::AppLovinSdkKey)
      .StaticField("GADApplicationIdentifier", &C::GADApplicationIdentifier)
      .StaticField("AppKey", &C::AppKey)
      .StaticField("APPSFLYER", &C::APPSFLYER)
      .StaticField("appsflyerDevkey", &C::appsflyerDevkey)
      .StaticField("appsId", &C::appsId)
      .StaticField("FacebookAppId", &C::FacebookAppId)
      .StaticField("TD_APPId", &C::TD_APPId)
      .StaticField("TD_ServerUrl", &C::TD_ServerUrl)
      .StaticField("SettingsID_Android", &C::SettingsID_Android)
      .StaticField("RulesetID_Android", &C::RulesetID_Android)
      .StaticField("SettingsID_Ios", &C::SettingsID_Ios)
      .StaticField("RulesetID_Ios", &C::RulesetID_Ios);
}
