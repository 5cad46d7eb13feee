#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

enum class RenderTextureFormat : std::uint8_t { ARGB32, ARGBFloat, Depth };
enum class FilterMode : std::uint8_t { Point, Bilinear };

struct RenderTextureDescriptor {
  int width = 0;
  int height = 0;
  RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
  // 0: no depth plane beside the colour; a Depth texture is its depth plane alone.
  int depthBufferBits = 0;
  FilterMode filterMode = FilterMode::Bilinear;
  friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

// A render texture request that is refused: a side outside 1 ... 8192, or one that would take
// the textures alive past 1 GiB. The message says which.
class RenderTextureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An image the pipeline draws into, in memory. ARGB32 pixels hold premultiplied alpha, as the
// compositor blends; ARGBFloat pixels are premultiplied floats; depth is one float per pixel,
// 1 the far plane. Pixel (0, 0) is the lower-left corner, like Texture2D.
class RenderTexture : public Object {
 public:
  static constexpr int kMaxSide = 8192;
  static constexpr std::int64_t kMaxTotalBytes = std::int64_t{1} << 30;

  // Logs the refusal as an error and throws RenderTextureError.
  static std::shared_ptr<RenderTexture> Create(const RenderTextureDescriptor& descriptor,
                                               std::string name = {});
  ~RenderTexture() override;

  const RenderTextureDescriptor& descriptor() const noexcept { return descriptor_; }
  int width() const noexcept { return descriptor_.width; }
  int height() const noexcept { return descriptor_.height; }
  std::int64_t byteSize() const noexcept { return bytes_; }

  // Empty unless the format has them.
  std::span<Color32> pixels() noexcept { return pixels_; }
  std::span<const Color32> pixels() const noexcept { return pixels_; }
  std::span<Color> floatPixels() noexcept { return floatPixels_; }
  std::span<const Color> floatPixels() const noexcept { return floatPixels_; }
  std::span<float> depth() noexcept { return depth_; }
  std::span<const float> depth() const noexcept { return depth_; }

  // Colour formats take `color` (straight alpha, premultiplied here); depth planes take 1.
  void Clear(bool clearColor, bool clearDepth, Color color);
  // The colour at a pixel, straight alpha (premultiplication undone); throws std::out_of_range.
  Color ReadPixel(int x, int y) const;
  // The colour as an image with straight alpha, for PNG files and scripts.
  std::shared_ptr<Texture2D> ToTexture2D() const;

  // The bytes every live render texture holds together.
  static std::int64_t TotalBytes() noexcept;

 private:
  RenderTexture(const RenderTextureDescriptor& descriptor, std::int64_t bytes);

  RenderTextureDescriptor descriptor_;
  std::int64_t bytes_;
  std::vector<Color32> pixels_;
  std::vector<Color> floatPixels_;
  std::vector<float> depth_;
};

// Straight-alpha colour to the premultiplied 8-bit form render textures hold, rounded.
Color32 PremultipliedColor32(Color color) noexcept;

}  // namespace engine
