/*
 * Makes Rect usable from scripts: constructible with no arguments or with four floats taken as x,
 * y, width, height, comparable for equality, with its four fields exposed by name.
 */
#include "platform/engine/sprite.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterRect(Registry& registry) {
  using engine::Rect;
  ClassBinding<Rect>(registry, "Rect")
      .Constructor<>()
      .Factory([](float x, float y, float width, float height) {
        return Rect{x, y, width, height};
      })
      .Equality()
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height);
}

}  // namespace lua
