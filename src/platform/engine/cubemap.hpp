#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/object.hpp"

namespace engine {

enum class CubemapFace : std::uint8_t {
  PositiveX,
  NegativeX,
  PositiveY,
  NegativeY,
  PositiveZ,
  NegativeZ
};

// How a texture keeps its pixels: RGBA32 keeps every channel, RGB24 no alpha (it reads as 1),
// Alpha8 only alpha (the colour reads as white).
enum class TextureFormat : std::uint8_t { RGBA32, RGB24, Alpha8 };

// Six square faces of one size, 8 bits a channel. SetPixel changes the copy in memory at once
// (GetPixel reads it back); Apply publishes the changes to whoever samples the cube, which
// tells them apart by revision.
class Cubemap : public Object {
 public:
  // Largest face side: six faces of it stay near 100 MB.
  static constexpr int kMaxSize = 2048;

  // What live cubemaps may hold together, so that scripts making them in a loop cannot take
  // the machine's memory before the collector runs.
  static constexpr std::size_t kMaxLiveBytes = std::size_t{256} << 20U;

  // Transparent black faces; throws std::invalid_argument for a size below 1 or above kMaxSize,
  // std::length_error when the live cubemaps would hold more than kMaxLiveBytes.
  Cubemap(int size, TextureFormat format);
  ~Cubemap() override;
  Cubemap(const Cubemap&) = delete;
  Cubemap& operator=(const Cubemap&) = delete;

  static std::size_t liveBytes() noexcept;

  int width() const noexcept { return size_; }
  int height() const noexcept { return size_; }
  TextureFormat format() const noexcept { return format_; }
  // Counts the Apply calls that had changes to publish.
  std::uint64_t revision() const noexcept { return revision_; }
  bool hasPendingChanges() const noexcept { return pending_; }

  // Throw std::out_of_range outside the face. Components are clamped to 0 ... 1 (not a number
  // reads as 0) and kept to the format.
  Color GetPixel(CubemapFace face, int x, int y) const;
  void SetPixel(CubemapFace face, int x, int y, Color color);
  void Apply();

 private:
  struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
  };
  std::size_t IndexOf(CubemapFace face, int x, int y) const;

  int size_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  std::vector<Pixel> pixels_;
  std::uint64_t revision_ = 0;
  bool pending_ = false;
};

}  // namespace engine
