/*
 * Keeps the six faces in one pixel array and counts the bytes of live cubemaps in a process-wide
 * atomic total. The constructor reserves its share of that total before allocating and the
 * destructor gives it back. Pixel access goes through IndexOf for its bounds check; writes mark
 * the cube as pending until Apply raises the revision.
 */
#include "platform/engine/cubemap.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

std::uint8_t ToByte(float value) {
  // Tested first because clamp would let not-a-number through to the rounding.
  if (std::isnan(value)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

float FromByte(std::uint8_t value) { return static_cast<float>(value) / 255.0F; }

constexpr std::size_t kFaces = 6;

std::atomic<std::size_t>& Live() {
  static std::atomic<std::size_t> bytes{0};
  return bytes;
}

}  // namespace

Cubemap::Cubemap(int size, TextureFormat format) : size_(size), format_(format) {
  if (size < 1 || size > kMaxSize) {
    throw std::invalid_argument("a cubemap's size is 1 ... " + std::to_string(kMaxSize));
  }
  const auto side = static_cast<std::size_t>(size);
  const std::size_t bytes = kFaces * side * side * sizeof(Pixel);
  std::size_t live = Live().load();
  // A failed exchange reloads `live`, so the limit is tested again against the newest total and
  // two threads cannot both take the last room. A cube of side 2048 takes 96 MiB: two fit, a third
  // is refused.
  do {
    if (live + bytes > kMaxLiveBytes) {
      throw std::length_error("live cubemaps would hold more than " +
                              std::to_string(kMaxLiveBytes >> 20U) + " MiB");
    }
  } while (!Live().compare_exchange_weak(live, live + bytes));
  try {
    pixels_.resize(kFaces * side * side);
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the reservation is
    // returned here.
    Live() -= bytes;
    throw;
  }
}

Cubemap::~Cubemap() { Live() -= pixels_.size() * sizeof(Pixel); }

std::size_t Cubemap::liveBytes() noexcept { return Live().load(); }

std::size_t Cubemap::IndexOf(CubemapFace face, int x, int y) const {
  const auto f = static_cast<std::size_t>(face);
  if (f >= kFaces || x < 0 || y < 0 || x >= size_ || y >= size_) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") of face " + std::to_string(f) + " is outside the cubemap");
  }
  const auto side = static_cast<std::size_t>(size_);
  // Ordered by face, then row, then column: with side 4, face 1, x 2, y 3 gives (1 * 4 + 3) * 4 +
  // 2 = 30.
  return (f * side + static_cast<std::size_t>(y)) * side + static_cast<std::size_t>(x);
}

Color Cubemap::GetPixel(CubemapFace face, int x, int y) const {
  const Pixel p = pixels_[IndexOf(face, x, y)];
  switch (format_) {
    case TextureFormat::RGB24:
      return {FromByte(p.r), FromByte(p.g), FromByte(p.b), 1};
    case TextureFormat::Alpha8:
      return {1, 1, 1, FromByte(p.a)};
    case TextureFormat::RGBA32:
      break;
  }
  return {FromByte(p.r), FromByte(p.g), FromByte(p.b), FromByte(p.a)};
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, Color color) {
  Pixel& p = pixels_[IndexOf(face, x, y)];
  p = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  if (format_ == TextureFormat::RGB24) p.a = 255;
  if (format_ == TextureFormat::Alpha8) p.r = p.g = p.b = 255;
  pending_ = true;
}

void Cubemap::Apply() {
  if (!pending_) return;
  // Several writes before one Apply count as one revision, and an Apply without writes leaves it
  // alone.
  pending_ = false;
  ++revision_;
}

}  // namespace engine
