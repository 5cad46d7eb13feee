/*
 * Exposes engine::Vector3 to Lua, built from no arguments or, through a lambda, from three floats,
 * with equality and the fields x, y and z.
 */
#include "platform/engine/vector3.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterVector3(Registry& registry) {
  using engine::Vector3;
  ClassBinding<Vector3>(registry, "Vector3")
      .Constructor<>()
      .Factory([](float x, float y, float z) {
        return Vector3{x, y, z};
      })
      .Equality()
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z);
}

}  // namespace lua
