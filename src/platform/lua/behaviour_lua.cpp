#include "platform/engine/behaviour.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterBehaviour(Registry& registry) {
  using engine::Behaviour;
  ClassBinding<Behaviour, engine::Component>(registry, "Behaviour")
      .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

}  // namespace lua
