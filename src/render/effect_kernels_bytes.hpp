#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine/color.hpp"
#include "platform/engine/render_texture.hpp"

namespace effects {

// The kernels of effect_kernels.hpp for 8-bit textures, reading and writing their bytes. Weights
// are fixed point: a bilinear share has 8 bits, as texture units filter, and sums are exact
// integers, so a result is the nearest byte to the exact one for shares that are whole 256ths
// (the two-to-one and one-to-one grids the effects run on) and within a step otherwise.

// A texture's premultiplied RGBA bytes, rows from the bottom up.
struct Bytes {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  const std::uint8_t* Row(int y) const noexcept {
    return data + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
  }
};
struct MutableBytes {
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::uint8_t* Row(int y) const noexcept {
    return data + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
  }
  operator Bytes() const noexcept {
    return {data, width, height};
  }  // NOLINT(google-explicit-constructor)
};
// Empty views for textures without 8-bit colour.
Bytes BytesOf(const engine::RenderTexture& texture);
MutableBytes BytesOf(engine::RenderTexture& texture);

void KawaseDown(Bytes in, MutableBytes out, float offset, engine::Color tint);
void KawaseUp(Bytes in, MutableBytes out, float offset, engine::Color tint);
void BoxDownsample(Bytes in, MutableBytes out, engine::Color tint);
// The output has the input's size.
void GaussianVertical(Bytes in, MutableBytes out, float spacing);
void GaussianHorizontal(Bytes in, MutableBytes out, float spacing);
void BrightPass(Bytes in, MutableBytes out, float threshold);
// `bloom` may be empty (no glow).
void BloomCombine(Bytes main, Bytes bloom, MutableBytes out, float intensity);

}  // namespace effects
