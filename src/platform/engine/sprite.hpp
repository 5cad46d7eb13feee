#pragma once

#include <memory>

#include "platform/engine/object.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector4.hpp"

namespace engine {

// A rectangle in texture pixels, measured from the texture's lower-left corner.
struct Rect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle of a texture with a pivot. The sprite shares ownership of its texture, so the
// pixels stay as long as some sprite shows them.
class Sprite : public Object {
 public:
  // `pivot` is relative to the rectangle: (0, 0) its lower-left corner, (1, 1) its upper-right.
  // Throws std::invalid_argument for no texture, a released one, or a rectangle of negative
  // size or outside the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot);
  // `border` holds the edges a sliced image keeps unscaled, in texture pixels: left (x),
  // bottom (y), right (z), top (w). Throws std::invalid_argument as well for borders that are
  // negative or do not fit the rectangle.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot, Vector4 border);

  const std::shared_ptr<Texture2D>& texture() const noexcept { return texture_; }
  const Rect& rect() const noexcept { return rect_; }
  const Vector2& pivot() const noexcept { return pivot_; }
  const Vector4& border() const noexcept { return border_; }
  // Where the sprite's pixels lie in its texture. Atlases here keep each sprite's whole
  // rectangle (nothing is trimmed or moved when packing), so this is the rectangle itself.
  const Rect& textureRect() const noexcept { return rect_; }
  // The texture rectangle in texture coordinates: minimum u, minimum v, maximum u, maximum v.
  Vector4 outerUV() const noexcept;

 private:
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, Vector4 border);

  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  Vector4 border_;
};

}  // namespace engine
