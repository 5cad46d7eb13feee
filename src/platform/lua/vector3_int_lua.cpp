/*
 * Exposes engine::Vector3Int to Lua with a no-argument and a three-int constructor, equality, and
 * fields x, y and z bound by member pointer.
 */
#include "platform/engine/vector3_int.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterVector3Int(Registry& registry) {
  using engine::Vector3Int;
  ClassBinding<Vector3Int>(registry, "Vector3Int")
      .Constructor<>()
      .Constructor<int, int, int>()
      .Equality()
      .Field("x", &Vector3Int::x)
      .Field("y", &Vector3Int::y)
      .Field("z", &Vector3Int::z);
}

}  // namespace lua
