#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/texture.hpp"

namespace engine {

// A texture as the compositor samples it: premultiplied RGBA8 in the memory order of Color32,
// with a pixman image over the same pixels.
struct SourceImage {
  int width = 0;
  int height = 0;
  const Color32* pixels = nullptr;
  pixman_image_t* image = nullptr;
  // Every pixel's colour is white: such a texture tinted is the tint through its alpha, which
  // lets glyphs and white shapes take the solid-colour kernels.
  bool whiteRgb = false;
};

// Premultiplied copies of the textures being drawn, made once per texture revision. A copy goes
// with its texture: Trim drops those whose texture is gone.
class SourceImageCache {
 public:
  SourceImageCache();
  ~SourceImageCache();
  SourceImageCache(const SourceImageCache&) = delete;
  SourceImageCache& operator=(const SourceImageCache&) = delete;

  // Null for a texture without pixels.
  const SourceImage* Get(const std::shared_ptr<const Texture2D>& texture);
  void Trim();

 private:
  struct ImageDeleter {
    void operator()(pixman_image_t* image) const noexcept { pixman_image_unref(image); }
  };
  struct Entry {
    std::weak_ptr<const Texture2D> texture;
    std::uint64_t revision = 0;
    std::vector<Color32> pixels;
    std::unique_ptr<pixman_image_t, ImageDeleter> image;
    SourceImage view;
  };

  std::unordered_map<const Texture2D*, Entry> entries_;
};

}  // namespace engine
