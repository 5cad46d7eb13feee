/*
 * Keeps a texture together with the sprites cut from it and finds a sprite by scanning the list.
 */
#include "platform/assets/sprite_atlas.hpp"

#include <utility>

namespace assets {

SpriteAtlas::SpriteAtlas(std::shared_ptr<engine::Texture2D> texture,
                         std::vector<std::shared_ptr<engine::Sprite>> sprites)
    : texture_(std::move(texture)), sprites_(std::move(sprites)) {}

// When two sprites share a name, the earlier one wins. Every entry must be non-null, since each is
// dereferenced on the way.
std::shared_ptr<engine::Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& sprite : sprites_) {
    if (sprite->name() == name) return sprite;
  }
  return nullptr;
}

}  // namespace assets
