/*
 * Reads, writes and stretches render textures whose texels sit in one of three stores: bytes,
 * floats or depth. LoadTexel and StoreTexel pick the store by which one is not empty,
 * SampleTexture blends loaded texels, and BlitCopy runs a sample-and-store loop only when neither
 * a plain copy nor the byte stretch fits.
 */
#include "platform/render/texture_sampling.hpp"

#include "platform/render/byte_stretch.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::size_t IndexOf(const RenderTexture& texture, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width()) +
         static_cast<std::size_t>(x);
}

// Adding a half before the cast truncates rounds to nearest: 0.5 becomes 128. The clamp comes
// first because casting a float outside the byte's range is undefined.
std::uint8_t ToByte(float value) {
  return static_cast<std::uint8_t>(std::clamp(value * 255.0F + 0.5F, 0.0F, 255.0F));
}

float Unit(std::uint8_t value) noexcept { return static_cast<float>(value) / 255.0F; }

}  // namespace

Color LoadTexel(const RenderTexture& texture, int x, int y) {
  // This clamp is what repeats the edge pixels: SampleTexture asks for neighbours at -1 or at the
  // width and relies on getting the border texel.
  x = std::clamp(x, 0, texture.width() - 1);
  y = std::clamp(y, 0, texture.height() - 1);
  const std::size_t index = IndexOf(texture, x, y);
  if (!texture.pixels().empty()) {
    const Color32 p = texture.pixels()[index];
    return {Unit(p.r), Unit(p.g), Unit(p.b), Unit(p.a)};
  }
  if (!texture.floatPixels().empty()) return texture.floatPixels()[index];
  const float d = texture.depth()[index];
  return {d, d, d, d};
}

void StoreTexel(RenderTexture& texture, int x, int y, Color premultiplied) {
  // Unlike a load, a store outside the texture is dropped, so it cannot smear onto the border.
  if (x < 0 || y < 0 || x >= texture.width() || y >= texture.height()) return;
  const std::size_t index = IndexOf(texture, x, y);
  if (!texture.pixels().empty()) {
    texture.pixels()[index] = {ToByte(premultiplied.r), ToByte(premultiplied.g),
                               ToByte(premultiplied.b), ToByte(premultiplied.a)};
  } else if (!texture.floatPixels().empty()) {
    texture.floatPixels()[index] = premultiplied;
  } else {
    texture.depth()[index] = premultiplied.r;
  }
}

Color SampleTexture(const RenderTexture& texture, float u, float v) {
  // Texel centres lie at half positions, hence the 0.5: with width 4, u = 0.375 gives 1.0, exactly
  // texel 1. Limiting u to -1 ... 2 keeps the later casts to int in range.
  const float tx = std::clamp(u, -1.0F, 2.0F) * static_cast<float>(texture.width()) - 0.5F;
  const float ty = std::clamp(v, -1.0F, 2.0F) * static_cast<float>(texture.height()) - 0.5F;
  // NaN passes through std::clamp, and casting it to int is undefined, so such coordinates read as
  // transparent black.
  if (std::isnan(tx) || std::isnan(ty)) return {0, 0, 0, 0};
  if (texture.descriptor().filterMode == FilterMode::Point) {
    return LoadTexel(texture, static_cast<int>(std::lround(tx)), static_cast<int>(std::lround(ty)));
  }
  const float x0 = std::floor(tx);
  const float y0 = std::floor(ty);
  const float fx = tx - x0;
  const float fy = ty - y0;
  const int ix = static_cast<int>(x0);
  const int iy = static_cast<int>(y0);
  const Color a = LoadTexel(texture, ix, iy);
  const Color b = LoadTexel(texture, ix + 1, iy);
  const Color c = LoadTexel(texture, ix, iy + 1);
  const Color d = LoadTexel(texture, ix + 1, iy + 1);
  const auto mix = [fx, fy](float p, float q, float r, float s) {
    const float bottom = p + (q - p) * fx;
    return bottom + (r + (s - r) * fx - bottom) * fy;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
          mix(a.a, b.a, c.a, d.a)};
}

void BlitCopy(const RenderTexture& source, RenderTexture& target) {
  const bool sameSize = source.width() == target.width() && source.height() == target.height();
  // With equal size and format each texel maps onto itself, so the stores are copied without a
  // trip through floats. Depth is copied only when both sides hold the same amount, as the
  // target's may be missing or of another length.
  if (sameSize && source.descriptor().colorFormat == target.descriptor().colorFormat) {
    std::copy(source.pixels().begin(), source.pixels().end(), target.pixels().begin());
    std::copy(source.floatPixels().begin(), source.floatPixels().end(),
              target.floatPixels().begin());
    if (source.depth().size() == target.depth().size()) {
      std::copy(source.depth().begin(), source.depth().end(), target.depth().begin());
    }
    return;
  }
  if (!source.pixels().empty() && !target.pixels().empty() &&
      source.descriptor().filterMode != FilterMode::Point) {
    StretchBytes(source, target);
    return;
  }
  const float w = static_cast<float>(target.width());
  const float h = static_cast<float>(target.height());
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      // The half puts the sample at the target pixel's centre: from width 4 to width 2, x = 0
      // gives u = 0.25, which is 0.5 in texels, the even mix of texels 0 and 1.
      StoreTexel(target, x, y,
                 SampleTexture(source, (static_cast<float>(x) + 0.5F) / w,
                               (static_cast<float>(y) + 0.5F) / h));
    }
  }
}

}  // namespace engine
