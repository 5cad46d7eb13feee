/*
 * Binds Texture2D for scripts on top of engine::Object; width and height are each given a getter
 * and no setter.
 */
#include "platform/engine/texture.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterTexture2D(Registry& registry) {
  using engine::Texture2D;
  ClassBinding<Texture2D, engine::Object>(registry, "Texture2D")
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height);
}

}  // namespace lua
