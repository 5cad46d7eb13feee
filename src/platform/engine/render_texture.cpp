/*
 * Allocates images in memory under a process-wide byte limit and converts between straight and
 * premultiplied alpha. Create reserves the bytes in a shared counter before anything is allocated,
 * and the destructor gives them back. Clear writes colours premultiplied, while ReadPixel, and
 * ToTexture2D through it, undo that.
 */
#include "platform/engine/render_texture.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/log.hpp"

namespace engine {
namespace {

// Bytes reserved by textures alive or being created. Atomic, so that concurrent reservations are
// not lost.
std::atomic<std::int64_t> liveBytes{0};

// Must match the planes the constructor allocates. Any positive depthBufferBits costs the same 4
// bytes, as depth is one float: ARGB32 with depth takes 8 bytes a pixel, ARGBFloat with depth 20.
std::int64_t BytesPerPixel(const RenderTextureDescriptor& descriptor) {
  std::int64_t bytes = 0;
  switch (descriptor.colorFormat) {
    case RenderTextureFormat::ARGB32:
      bytes = 4;
      break;
    case RenderTextureFormat::ARGBFloat:
      bytes = 16;
      break;
    case RenderTextureFormat::Depth:
      bytes = 4;
      break;
  }
  if (descriptor.colorFormat != RenderTextureFormat::Depth && descriptor.depthBufferBits > 0) {
    bytes += 4;
  }
  return bytes;
}

std::uint8_t ToByte(float value) noexcept {
  if (!(value > 0.0F)) return 0;  // also NaN
  if (value >= 1.0F) return 255;
  // Rounds to nearest: 0.5 gives 127.5 and so 128.
  return static_cast<std::uint8_t>(std::lround(value * 255.0F));
}

float Clamp01(float value) noexcept { return value > 0.0F ? std::min(value, 1.0F) : 0.0F; }

float Unit(std::uint8_t value) noexcept { return static_cast<float>(value) / 255.0F; }

}  // namespace

// Channels are clamped before the multiplication, so no result exceeds alpha. Red 1, green 0.5 and
// alpha 0.5 give the bytes 128, 64 and 128.
Color32 PremultipliedColor32(Color color) noexcept {
  const float alpha = Clamp01(color.a);
  return {ToByte(Clamp01(color.r) * alpha), ToByte(Clamp01(color.g) * alpha),
          ToByte(Clamp01(color.b) * alpha), ToByte(alpha)};
}

std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureDescriptor& descriptor,
                                                     std::string name) {
  // Does not return: it logs and throws, so the code after a call can rely on the check having
  // passed.
  const auto refuse = [&](const std::string& why) {
    const std::string message = fmt::format("RenderTexture: refused {} x {} \"{}\": {}",
                                            descriptor.width, descriptor.height, name, why);
    Log::Error(message);
    throw RenderTextureError(message);
  };
  if (descriptor.width < 1 || descriptor.height < 1 || descriptor.width > kMaxSide ||
      descriptor.height > kMaxSide) {
    refuse(fmt::format("each side must be 1 ... {}", kMaxSide));
  }
  const std::int64_t bytes =
      std::int64_t{descriptor.width} * descriptor.height * BytesPerPixel(descriptor);
  std::int64_t before = liveBytes.load();
  // When another thread changes the total in between, the exchange fails and reloads `before`, and
  // the limit is checked again against the new total.
  do {
    if (before + bytes > kMaxTotalBytes) {
      refuse(fmt::format("render textures would hold {} MiB, over the limit of {} MiB",
                         (before + bytes) >> 20, kMaxTotalBytes >> 20));
    }
  } while (!liveBytes.compare_exchange_weak(before, before + bytes));
  std::shared_ptr<RenderTexture> texture;
  try {
    texture = std::shared_ptr<RenderTexture>(new RenderTexture(descriptor, bytes));
  } catch (...) {
    // When the constructor throws, for want of memory say, the destructor does not run, so the
    // reservation is returned here.
    liveBytes.fetch_sub(bytes);
    throw;
  }
  texture->set_name(std::move(name));
  return texture;
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor, std::int64_t bytes)
    : descriptor_(descriptor), bytes_(bytes) {
  const auto count =
      static_cast<std::size_t>(descriptor.width) * static_cast<std::size_t>(descriptor.height);
  switch (descriptor.colorFormat) {
    case RenderTextureFormat::ARGB32:
      pixels_.resize(count);
      break;
    case RenderTextureFormat::ARGBFloat:
      floatPixels_.resize(count, Color{0, 0, 0, 0});
      break;
    case RenderTextureFormat::Depth:
      break;
  }
  if (descriptor.colorFormat == RenderTextureFormat::Depth || descriptor.depthBufferBits > 0) {
    // Depth starts at the far plane, as after a depth clear.
    depth_.resize(count, 1.0F);
  }
}

RenderTexture::~RenderTexture() { liveBytes.fetch_sub(bytes_); }

std::int64_t RenderTexture::TotalBytes() noexcept { return liveBytes.load(); }

void RenderTexture::Clear(bool clearColor, bool clearDepth, Color color) {
  if (clearColor) {
    // Planes the format lacks are empty vectors, so filling them does nothing and no switch on the
    // format is needed.
    std::fill(pixels_.begin(), pixels_.end(), PremultipliedColor32(color));
    const float alpha = Clamp01(color.a);
    // Only alpha is clamped here, so float textures keep bright colours: red 4 at alpha 0.5 is
    // stored as 2.
    std::fill(floatPixels_.begin(), floatPixels_.end(),
              Color{color.r * alpha, color.g * alpha, color.b * alpha, alpha});
  }
  if (clearDepth) std::fill(depth_.begin(), depth_.end(), 1.0F);
}

Color RenderTexture::ReadPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) {
    throw std::out_of_range(fmt::format("pixel ({}, {}) is outside the render texture", x, y));
  }
  // Rows follow one another from the bottom up: in a texture 4 wide, pixel (1, 2) is at index 9.
  const auto index =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x);
  Color premultiplied;
  if (!pixels_.empty()) {
    const Color32 p = pixels_[index];
    premultiplied = {Unit(p.r), Unit(p.g), Unit(p.b), Unit(p.a)};
  } else if (!floatPixels_.empty()) {
    premultiplied = floatPixels_[index];
  } else {
    const float d = depth_[index];
    // A texture without colour shows its depth as an opaque grey.
    return {d, d, d, 1};
  }
  // Avoids dividing by zero below; a fully transparent pixel has no colour to recover.
  if (premultiplied.a <= 0.0F) return {0, 0, 0, 0};
  return {premultiplied.r / premultiplied.a, premultiplied.g / premultiplied.a,
          premultiplied.b / premultiplied.a, premultiplied.a};
}

std::shared_ptr<Texture2D> RenderTexture::ToTexture2D() const {
  auto image = std::make_shared<Texture2D>(width(), height());
  for (int y = 0; y < height(); ++y) {
    for (int x = 0; x < width(); ++x) {
      const Color c = ReadPixel(x, y);
      // Float colours are cut to 0 ... 1 here, so anything brighter than 1 becomes 255.
      image->SetPixel(x, y, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    }
  }
  return image;
}

}  // namespace engine
