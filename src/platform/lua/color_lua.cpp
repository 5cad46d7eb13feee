/*
 * Exposes engine::Color to scripts as a value type with four writable channels; its two
 * constructors are told apart by argument count, none or four.
 */
#include "platform/engine/color.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterColor(Registry& registry) {
  using engine::Color;
  ClassBinding<Color>(registry, "Color")
      .Constructor<>()
      .Factory([](float r, float g, float b, float a) {
        return Color{r, g, b, a};
      })
      .Equality()
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a);
}

}  // namespace lua
