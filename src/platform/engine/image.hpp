#pragma once

#include <memory>

#include "platform/engine/component.hpp"
#include "platform/engine/sprite.hpp"

namespace engine {

// An interface image: shows a sprite on its object. Headless, so showing is holding.
class Image : public Component {
 public:
  const std::shared_ptr<Sprite>& sprite() const noexcept { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> sprite) noexcept { sprite_ = std::move(sprite); }

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
