#pragma once

#include "platform/lua/reference.hpp"
#include "platform/lua/value.hpp"

namespace lua {
class Registry;
}

class ADManager;
class AppFlyerBehaviour;
class SdkManager;

void RegisterADUtil(lua::Registry& registry);
void RegisterHandheld(lua::Registry& registry);
void RegisterSdkManager(lua::Registry& registry);
void RegisterSDKConfig(lua::Registry& registry);
void RegisterAppFlyerBehaviour(lua::Registry& registry);

// The component as a script value of the runtime that `anyValue` (a held table or function)
// belongs to. ADManager is not bound for the scripts: they see it as a behaviour.
lua::Value ScriptHandle(const lua::Reference& anyValue, ADManager& manager);
lua::Value ScriptHandle(const lua::Reference& anyValue, AppFlyerBehaviour& behaviour);
lua::Value ScriptHandle(const lua::Reference& anyValue, SdkManager& manager);
