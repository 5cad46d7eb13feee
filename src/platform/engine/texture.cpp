#include "platform/engine/texture.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/image_guards.hpp"

// Both stb parts are compiled here with internal linkage: no other file of the program can
// collide with these symbols, whichever of them also uses stb. Only the two formats the host
// accepts are decoded.
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {

std::atomic<std::int64_t> livePixels{0};

// Takes `more` pixels (or gives back, when negative) under the budget; false when it is full.
bool Reserve(std::int64_t more) {
  std::int64_t before = livePixels.load();
  do {
    if (more > 0 && before + more > Texture2D::kMaxTotalPixels) return false;
  } while (!livePixels.compare_exchange_weak(before, before + more));
  return true;
}

std::int64_t PixelCount(int width, int height) {
  return static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
}

bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 0 && height >= 0 && width <= Texture2D::kMaxSide &&
         height <= Texture2D::kMaxSide && width * height <= Texture2D::kMaxPixels;
}

// Copies top-down RGBA rows into bottom-up pixels, or back: the same swap either way.
void CopyFlipped(const std::uint8_t* from, std::uint8_t* to, int width, int height) {
  const auto rowBytes = static_cast<std::size_t>(width) * 4U;
  for (int row = 0; row < height; ++row) {
    const auto source = static_cast<std::size_t>(row) * rowBytes;
    const auto target = static_cast<std::size_t>(height - 1 - row) * rowBytes;
    std::copy_n(from + source, rowBytes, to + target);
  }
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Texture2D::Texture2D(int width, int height) {
  if (!SizeAllowed(width, height)) {
    throw std::invalid_argument("texture size " + std::to_string(width) + "x" +
                                std::to_string(height) + " is not allowed");
  }
  if (!Reserve(PixelCount(width, height))) {
    throw std::length_error("texture size " + std::to_string(width) + "x" + std::to_string(height) +
                            " would take the live textures past " +
                            std::to_string(kMaxTotalPixels * 4 >> 20) + " MiB");
  }
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

Texture2D::~Texture2D() { Reserve(-PixelCount(width_, height_)); }

std::int64_t Texture2D::TotalPixels() noexcept { return livePixels.load(); }

std::size_t Texture2D::IndexOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the texture");
  }
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

Color32 Texture2D::GetPixel(int x, int y) const { return pixels_[IndexOf(x, y)]; }

void Texture2D::SetPixel(int x, int y, Color32 color) {
  pixels_[IndexOf(x, y)] = color;
  ++revision_;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  if (!IsAlive() || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return false;
  }
  // stb_image reads a stream that starts with 0xFF as a JPEG, any other as a PNG.
  if (bytes[0] == 0xFF ? !JpegHuffmanTablesUsable(bytes) : !PngChunksFit(bytes)) return false;
  const auto length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // Check the claimed size before stb allocates for it.
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0 ||
      !SizeAllowed(width, height)) {
    return false;
  }
  // The new pixels and the old ones live together for a moment; the old go back at the end.
  const std::int64_t claimed = PixelCount(width, height);
  if (!Reserve(claimed)) return false;
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), &stbi_image_free);
  if (decoded == nullptr || !SizeAllowed(width, height) || PixelCount(width, height) != claimed) {
    Reserve(-claimed);
    return false;
  }

  std::vector<Color32> pixels;
  try {
    pixels.resize(static_cast<std::size_t>(claimed));
  } catch (...) {
    Reserve(-claimed);
    throw;
  }
  CopyFlipped(decoded.get(), reinterpret_cast<std::uint8_t*>(pixels.data()), width, height);
  Reserve(-PixelCount(width_, height_));
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  ++revision_;
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<std::uint8_t> png;
  if (!IsAlive() || pixels_.empty()) return png;
  std::vector<std::uint8_t> topDown(pixels_.size() * 4U);
  CopyFlipped(reinterpret_cast<const std::uint8_t*>(pixels_.data()), topDown.data(), width_,
              height_);
  if (stbi_write_png_to_func(&AppendBytes, &png, width_, height_, 4, topDown.data(), width_ * 4) ==
      0) {
    png.clear();
  }
  return png;
}

void Texture2D::Release() {
  MarkDestroyed();
  Reserve(-PixelCount(width_, height_));
  width_ = 0;
  height_ = 0;
  pixels_ = {};
  ++revision_;
}

}  // namespace engine
