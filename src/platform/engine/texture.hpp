#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/object.hpp"

namespace engine {

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

// An RGBA8 image in memory. Pixel (0, 0) is the lower-left corner and rows run upwards, so
// sprite rectangles and pivots measured from the bottom line up with it; decoding and encoding
// turn the top-down row order of image files around.
class Texture2D : public Object {
 public:
  // Largest side and pixel count accepted, so that a small file claiming a huge image cannot
  // make us allocate gigabytes.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = 8192LL * 8192LL;

  // What every live texture holds together: scripts make textures and decode images by their
  // own numbers, and one Lua memory limit does not see pixels.
  static constexpr std::int64_t kMaxTotalPixels = 256LL * 1024 * 1024;  // 1 GiB of RGBA8

  // A transparent black texture; throws std::invalid_argument for a negative or oversized size,
  // std::length_error when it would take the live textures past kMaxTotalPixels.
  Texture2D(int width, int height);
  ~Texture2D() override;

  // The pixels every live texture holds together.
  static std::int64_t TotalPixels() noexcept;

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  std::span<const Color32> pixels() const noexcept { return pixels_; }
  // Changes whenever the pixels do, so that what is derived from them (the renderer's
  // premultiplied copy) knows when to derive again.
  std::uint64_t revision() const noexcept { return revision_; }

  // Throw std::out_of_range outside the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);

  // Decodes a PNG or JPEG image; the texture takes the image's own size. On any failure
  // (other format, corrupt or oversized data, a released texture, no room left under
  // kMaxTotalPixels) returns false and leaves the texture as it was.
  bool LoadImage(std::span<const std::uint8_t> bytes);

  // The texture as a PNG file; empty for a texture with no pixels or a released one.
  std::vector<std::uint8_t> EncodeToPNG() const;

  // Frees the pixels and marks the texture destroyed. The owner of loaded assets calls this
  // when it unloads them while others may still hold the texture.
  void Release();

 private:
  std::size_t IndexOf(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
