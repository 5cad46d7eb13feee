/*
 * Binds the engine's base object type: scripts read and write name through its accessors and call
 * GetInstanceID as a method.
 */
#include "platform/engine/object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterObject(Registry& registry) {
  using engine::Object;
  ClassBinding<Object>(registry, "Object")
      .Property("name", &Object::name, &Object::set_name)
      .Method("GetInstanceID", &Object::GetInstanceID);
}

}  // namespace lua
