#include "platform/engine/image.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterImage(Registry& registry) {
  using engine::Image;
  ClassBinding<Image, engine::Behaviour>(registry, "Image")
      .Property("sprite", &Image::sprite, &Image::set_sprite);
}

}  // namespace lua
