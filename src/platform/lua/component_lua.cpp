/*
 * Exposes engine::Component to scripts with two read-only properties; engine::Object must already
 * be bound in this registry, or the binding throws std::logic_error.
 */
#include "platform/engine/component.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterComponent(Registry& registry) {
  using engine::Component;
  ClassBinding<Component, engine::Object>(registry, "Component")
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform);
}

}  // namespace lua
