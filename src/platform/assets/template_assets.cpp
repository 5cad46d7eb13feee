/*
 * Turns an address into a sprite or texture by asking the reader for the asset and checking its
 * type. With a sprite name the address is read as an atlas, without one as a texture that becomes
 * a single sprite; an asset of another type ends in std::runtime_error.
 */
#include "platform/assets/template_assets.hpp"

#include <stdexcept>

#include "platform/assets/sprite_atlas.hpp"

namespace assets {

std::shared_ptr<engine::Sprite> TemplateAssets::LoadSprite(const std::string& address,
                                                           const std::string& spriteName,
                                                           engine::Vector4 border) {
  const bool noBorder = border == engine::Vector4{};
  if (!spriteName.empty()) {
    const auto atlas = std::dynamic_pointer_cast<SpriteAtlas>(reader_(address, AssetType::Atlas));
    auto sprite = atlas != nullptr ? atlas->GetSprite(spriteName) : nullptr;
    if (sprite == nullptr) throw std::runtime_error("the atlas has no sprite " + spriteName);
    // Without a border the atlas's own sprite is shared; a border needs a new sprite over the same
    // texture area.
    if (noBorder) return sprite;
    return engine::Sprite::Create(sprite->texture(), sprite->rect(), sprite->pivot(), border);
  }
  auto texture = LoadTexture(address);
  // Measured before `texture` is moved away below.
  const engine::Rect whole{0.0F, 0.0F, static_cast<float>(texture->width()),
                           static_cast<float>(texture->height())};
  return engine::Sprite::Create(std::move(texture), whole, {0.5F, 0.5F}, border);
}

std::shared_ptr<engine::Texture2D> TemplateAssets::LoadTexture(const std::string& address) {
  auto texture = std::dynamic_pointer_cast<engine::Texture2D>(reader_(address, AssetType::Texture));
  if (texture == nullptr || !texture->IsAlive()) {
    throw std::runtime_error("it is not a picture");
  }
  return texture;
}

}  // namespace assets
