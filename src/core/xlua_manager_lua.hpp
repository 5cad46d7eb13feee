#pragma once

#include "platform/lua/runtime.hpp"

class XLuaManager;

void RegisterXLuaManager(lua::Registry& registry);
// The host as a script value of a runtime filled with the binding surface.
lua::Value ScriptHandle(lua::Runtime& runtime, XLuaManager& host);
