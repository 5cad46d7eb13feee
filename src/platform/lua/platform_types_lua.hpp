#pragma once

namespace lua {

class Registry;

// The platform types scripts use directly: value and list types they construct themselves,
// and the runtime.
void RegisterVector3Int(Registry& registry);
void RegisterIntList(Registry& registry);
void RegisterVector3IntList(Registry& registry);
void RegisterAnimationCurve(Registry& registry);
// The runtime itself, as LuaEnv (Global, NewTable, DoString, Tick, FullGc).
void RegisterLuaEnv(Registry& registry);

}  // namespace lua
