#include <stdexcept>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/lua_binding_cycle.hpp"
#include "scriptbound/scriptbound_lua.hpp"

// OnRemove is for scripts to set: a host action cannot be handed back as a script function,
// so reading it is an error rather than a value that could not be called.
void RegisterLuaBindingCycle(lua::Registry& registry) {
  lua::ClassBinding<LuaBindingCycle, engine::Behaviour>(registry, "LuaBindingCycle")
      .Method("OnDestroy", &LuaBindingCycle::OnDestroy)
      .Property(
          "OnRemove",
          [](const LuaBindingCycle&) -> bool {
            throw std::logic_error("OnRemove can be assigned, not read");
          },
          [](LuaBindingCycle& self, std::function<void()> action) {
            self.OnRemove = std::move(action);
          });
}
