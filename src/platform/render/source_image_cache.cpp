/*
 * Get premultiplies a texture's straight pixels into an entry keyed by address, wraps them in a
 * pixman image and returns a view of both; a later call with the same revision returns that view
 * at once. The pointer lasts until Trim drops the entry, and a new revision rewrites what it
 * points to.
 */
#include "platform/render/source_image_cache.hpp"

namespace engine {

SourceImageCache::SourceImageCache() = default;
SourceImageCache::~SourceImageCache() = default;

const SourceImage* SourceImageCache::Get(const std::shared_ptr<const Texture2D>& texture) {
  if (!texture || texture->width() < 1 || texture->height() < 1) return nullptr;
  Entry& entry = entries_[texture.get()];
  // A new texture can reuse a dead one's address, so the key alone proves nothing: the weak
  // pointer must still lock to this very texture.
  if (entry.image && entry.texture.lock() == texture && entry.revision == texture->revision()) {
    return &entry.view;
  }
  const auto straight = texture->pixels();
  entry.pixels.resize(straight.size());
  bool white = true;
  for (std::size_t i = 0; i < straight.size(); ++i) {
    const Color32 p = straight[i];
    // Tested on the straight colour, since premultiplying turns half-transparent white grey.
    white = white && p.r == 255 && p.g == 255 && p.b == 255;
    const auto scale = [a = p.a](std::uint8_t c) {
      // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
      return static_cast<std::uint8_t>((c * a + 127) / 255);
    };
    entry.pixels[i] = {scale(p.r), scale(p.g), scale(p.b), p.a};
  }
  const int width = texture->width();
  const int height = texture->height();
  // Color32 holds R, G, B, A in memory order: little-endian a8b8g8r8.
  entry.image.reset(pixman_image_create_bits(PIXMAN_a8b8g8r8, width, height,
                                             reinterpret_cast<std::uint32_t*>(entry.pixels.data()),
                                             width * 4));
  pixman_image_set_repeat(entry.image.get(), PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(entry.image.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  entry.texture = texture;
  entry.revision = texture->revision();
  entry.view = {width, height, entry.pixels.data(), entry.image.get(), white};
  return &entry.view;
}

void SourceImageCache::Trim() {
  std::erase_if(entries_, [](const auto& item) { return item.second.texture.expired(); });
}

}  // namespace engine
