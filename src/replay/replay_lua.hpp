#pragma once

#include "platform/lua/runtime.hpp"

class ReplayManager;

// ReplayManager with its five row records, which scripts make with ReplayManager.LogRecallData()
// and so on.
void RegisterReplayManager(lua::Registry& registry);
// The analyser as a script value of a runtime filled with the binding surface.
lua::Value ScriptHandle(lua::Runtime& runtime, ReplayManager& manager);
