#pragma once

namespace lua {
class Registry;
}

// The script-visible classes of the script-bound components and event relays.
void RegisterScriptVariable(lua::Registry& registry);
void RegisterLuaBehaviour(lua::Registry& registry);
void RegisterLuaWindow(lua::Registry& registry);
void RegisterLuaBindingCycle(lua::Registry& registry);
void RegisterLuaUnitTest(lua::Registry& registry);
void RegisterUIDragHelper(lua::Registry& registry);
void RegisterAniEvent(lua::Registry& registry);
// Not among the members the game's scripts are promised, but their own scripts need them.
void RegisterLanguageContent(lua::Registry& registry);
void RegisterParticleBehaviour(lua::Registry& registry);
