/*
 * Exposes LuaBehaviour to scripts. Assigning scriptPath or variables only stores them; a script
 * that changes them on a live component calls Initialize afterwards to bind again with the new
 * values.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/scriptbound_lua.hpp"

void RegisterLuaBehaviour(lua::Registry& registry) {
  lua::ClassBinding<LuaBehaviour, engine::Behaviour>(registry, "LuaBehaviour")
      .Method("GetMetatable", [](const LuaBehaviour& self) { return self.GetMetatable(); })
      .Method("SetResPath", &LuaBehaviour::SetResPath)
      .Method("Initialize", [](LuaBehaviour& self) { self.Initialize(); })
      .Method("Dismiss", &LuaBehaviour::Dismiss)
      .Field("scriptPath", &LuaBehaviour::scriptPath)
      .Field("variables", &LuaBehaviour::variables);
}
