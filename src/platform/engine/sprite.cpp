/*
 * Builds sprites over a rectangle of a shared texture and turns that rectangle into texture
 * coordinates. The Create with borders goes through the plain one, so texture and rectangle are
 * checked before the borders. A failed check throws, and the caller gets no sprite.
 */
#include "platform/engine/sprite.hpp"

#include <stdexcept>
#include <utility>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                       Vector2 pivot) {
  if (texture == nullptr || !texture->IsAlive()) {
    throw std::invalid_argument("a sprite needs a live texture");
  }
  // Comparisons with NaN are false, so a rectangle holding NaN is refused too; one of zero size
  // passes.
  const bool inside = rect.x >= 0.0F && rect.y >= 0.0F && rect.width >= 0.0F &&
                      rect.height >= 0.0F &&
                      rect.x + rect.width <= static_cast<float>(texture->width()) &&
                      rect.y + rect.height <= static_cast<float>(texture->height());
  if (!inside) throw std::invalid_argument("the sprite rectangle lies outside its texture");
  return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, Vector4{}));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       Vector4 border) {
  auto sprite = Create(std::move(texture), rect, pivot);
  // Opposite borders may meet but not cross: on a width of 10, left 4 and right 6 fit, left 5 and
  // right 6 do not.
  const bool fits = border.x >= 0.0F && border.y >= 0.0F && border.z >= 0.0F && border.w >= 0.0F &&
                    border.x + border.z <= rect.width && border.y + border.w <= rect.height;
  if (!fits) throw std::invalid_argument("the sprite borders do not fit its rectangle");
  sprite->border_ = border;
  return sprite;
}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, Vector4 border)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), border_(border) {}

Vector4 Sprite::outerUV() const noexcept {
  const auto width = static_cast<float>(texture_->width());
  const auto height = static_cast<float>(texture_->height());
  if (width <= 0.0F || height <= 0.0F) return {};
  const Rect& area = textureRect();
  // On a texture 256 wide, x 64 and width 128 give u from 0.25 to 0.75.
  return {area.x / width, area.y / height, (area.x + area.width) / width,
          (area.y + area.height) / height};
}

}  // namespace engine
