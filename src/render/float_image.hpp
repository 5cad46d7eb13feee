#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/render_texture.hpp"

namespace effects {

// A picture as the effect kernels work on it: premultiplied RGBA floats, four per pixel, rows
// from the bottom up like render textures. Kernels read one and write another, so a pass never
// sees its own half-written output.
struct FloatImage {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;

  FloatImage() = default;
  FloatImage(int w, int h)
      : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {}
  // Keeps the memory it has: the kernels' pictures are the same sizes frame after frame.
  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  }
  float* Row(int y) noexcept { return rgba.data() + static_cast<std::size_t>(y) * RowFloats(); }
  const float* Row(int y) const noexcept {
    return rgba.data() + static_cast<std::size_t>(y) * RowFloats();
  }
  std::size_t RowFloats() const noexcept { return static_cast<std::size_t>(width) * 4; }
};

// Any colour format in; a depth texture reads its depth in every channel.
FloatImage ReadImage(const engine::RenderTexture& texture);
void ReadImage(const engine::RenderTexture& texture, FloatImage& image);
// Into a texture of the image's size; 8-bit targets are rounded to the nearest value.
void WriteImage(const FloatImage& image, engine::RenderTexture& texture);

// The rows of the kernels are split over this many threads (at least 1). Every row is computed
// from the input alone, so the result is the same for any count.
void SetKernelThreads(int count);
int KernelThreads() noexcept;
// Runs body(first, end) over bands of [0, rows) on the kernel threads and waits for them all.
void ForEachRowBand(int rows, const std::function<void(int first, int end)>& body);

}  // namespace effects
