/*
 * Exposes engine::Vector2 to Lua scripts with default and two-float construction, equality, and
 * access to x and y through member pointers.
 */
#include "platform/engine/vector2.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterVector2(Registry& registry) {
  using engine::Vector2;
  ClassBinding<Vector2>(registry, "Vector2")
      .Constructor<>()
      .Factory([](float x, float y) {
        return Vector2{x, y};
      })
      .Equality()
      .Field("x", &Vector2::x)
      .Field("y", &Vector2::y);
}

}  // namespace lua
