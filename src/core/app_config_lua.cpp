/*
 * Publishes AppConfig's static settings to scripts as the class "AppConfig". Methods are handed
 * over as callables, properties as getter and setter functions, and fields by pointer, so scripts
 * and C++ code work on one shared set of values and no instance is involved.
 */
#include "core/app_config_lua.hpp"

#include "core/app_config.hpp"
#include "platform/lua/class_binding.hpp"

void RegisterAppConfig(lua::Registry& registry) {
  // The quoted strings are the names scripts use, so a C++ member can be renamed freely but a
  // changed string breaks scripts. Lua is case-sensitive: "CodeVersion" and "codeVersion" are two
  // separate entries. ServerAddress and HadHotFixKey are given a getter and no setter.
  lua::ClassBinding<AppConfig>(registry, "AppConfig")
      .StaticMethod("SetConfigString", &AppConfig::SetConfigString)
      .StaticMethod("SetConfigInt", &AppConfig::SetConfigInt)
      .StaticMethod("GetConfigString", &AppConfig::GetConfigString)
      .StaticMethod("GetConfigInt", &AppConfig::GetConfigInt)
      .StaticProperty("TARGET_FRAME_RATE", &AppConfig::TARGET_FRAME_RATE,
                      &AppConfig::SetTARGET_FRAME_RATE)
      .StaticProperty("DEVICE_LEVEL", &AppConfig::DEVICE_LEVEL, &AppConfig::SetDEVICE_LEVEL)
      .StaticProperty("CodeVersion", &AppConfig::CodeVersion, &AppConfig::SetCodeVersion)
      .StaticProperty("LAN", &AppConfig::LAN, &AppConfig::SetLAN)
      .StaticProperty("LAN_IP", &AppConfig::LAN_IP, &AppConfig::SetLAN_IP)
      .StaticProperty("Debug", &AppConfig::Debug, &AppConfig::SetDebug)
      .StaticField("codeVersion", &AppConfig::codeVersion)
      .StaticField("DLC_Release_URL", &AppConfig::DLC_Release_URL)
      .StaticField("DLC_Debug_URL", &AppConfig::DLC_Debug_URL)
      .StaticProperty("ServerAddress", &AppConfig::ServerAddress)
      .StaticProperty("HadHotFixKey", &AppConfig::HadHotFixKey);
}
