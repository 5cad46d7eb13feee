#include <memory>

#include "platform/engine/sprite.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// rect, pivot and border are handed out as copies: a handle into the sprite would dangle once the
// sprite is freed.
void RegisterSprite(Registry& registry) {
  using engine::Sprite;
  ClassBinding<Sprite, engine::Object>(registry, "Sprite")
      // Sprite.Create(texture, rect, pivot): rect in texture pixels, pivot relative to it.
      .StaticMethod(
          "Create",
          [](std::shared_ptr<engine::Texture2D> texture, engine::Rect rect, engine::Vector2 pivot) {
            return Sprite::Create(std::move(texture), rect, pivot);
          })
      // The border of a sliced sprite: left, bottom, right, top, in texture pixels.
      .StaticMethod("Create",
                    [](std::shared_ptr<engine::Texture2D> texture, engine::Rect rect,
                       engine::Vector2 pivot, engine::Vector4 border) {
                      return Sprite::Create(std::move(texture), rect, pivot, border);
                    })
      .Property("texture", &Sprite::texture)
      .Property("rect", [](const Sprite& sprite) { return sprite.rect(); })
      .Property("pivot", [](const Sprite& sprite) { return sprite.pivot(); })
      .Property("border", [](const Sprite& sprite) { return sprite.border(); });
}

}  // namespace lua
