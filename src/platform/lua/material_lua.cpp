/*
 * Binds the material type with engine::Object as its base and adds no members of its own.
 */
#include "platform/engine/material.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterMaterial(Registry& registry) {
  ClassBinding<engine::Material, engine::Object>(registry, "Material");
}

}  // namespace lua
