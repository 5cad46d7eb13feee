#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/texture.hpp"

namespace assets {

// Sprites cut from one texture. In a bundle an atlas is a JSON file ("<Name>.spriteatlas"):
//
//   {"texture": "<address of a PNG or JPEG in the same bundle>",
//    "sprites": [{"name": "Coin", "rect": [x, y, width, height], "pivot": [0.5, 0.5]}, …]}
//
// with rectangles in texture pixels from the lower-left corner; "pivot" is optional.
class SpriteAtlas : public engine::Object {
 public:
  static constexpr std::size_t kMaxSprites = 4096;

  SpriteAtlas(std::shared_ptr<engine::Texture2D> texture,
              std::vector<std::shared_ptr<engine::Sprite>> sprites);

  std::size_t spriteCount() const noexcept { return sprites_.size(); }
  // The sprite of that name, null when there is none.
  std::shared_ptr<engine::Sprite> GetSprite(std::string_view name) const;
  const std::shared_ptr<engine::Texture2D>& texture() const noexcept { return texture_; }

 private:
  std::shared_ptr<engine::Texture2D> texture_;
  std::vector<std::shared_ptr<engine::Sprite>> sprites_;
};

}  // namespace assets
