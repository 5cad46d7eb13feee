/*
 * Converts render textures to float images and back, and splits work on rows among threads. Both
 * conversions take a fast path over the 8-bit pixels in parallel bands and otherwise go texel by
 * texel on the calling thread. ForEachRowBand sets the number of bands from the row count and a
 * process-wide thread limit, and returns when the bands are done.
 */
#include "render/float_image.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/render/texture_sampling.hpp"

namespace effects {
namespace {

// hardware_concurrency may return 0, which the clamp turns into 1. The value is atomic so that it
// can be changed while kernels on other threads read it.
std::atomic<int> threadCount{
    std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8)};

// Below this many rows a band is not worth a thread.
constexpr int kMinRowsPerBand = 16;

}  // namespace

FloatImage ReadImage(const engine::RenderTexture& texture) {
  FloatImage image;
  ReadImage(texture, image);
  return image;
}

void ReadImage(const engine::RenderTexture& texture, FloatImage& image) {
  image.Resize(texture.width(), texture.height());
  const auto pixels = texture.pixels();
  if (!pixels.empty()) {
    // Bands cover separate rows, so the workers write without a lock.
    ForEachRowBand(image.height, [&](int first, int end) {
      for (int y = first; y < end; ++y) {
        float* out = image.Row(y);
        const engine::Color32* in =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x) {
          out[4 * x + 0] = static_cast<float>(in[x].r) * (1.0F / 255.0F);
          out[4 * x + 1] = static_cast<float>(in[x].g) * (1.0F / 255.0F);
          out[4 * x + 2] = static_cast<float>(in[x].b) * (1.0F / 255.0F);
          out[4 * x + 3] = static_cast<float>(in[x].a) * (1.0F / 255.0F);
        }
      }
    });
    return;
  }
  for (int y = 0; y < image.height; ++y) {
    float* out = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      const engine::Color c = engine::LoadTexel(texture, x, y);
      out[4 * x + 0] = c.r;
      out[4 * x + 1] = c.g;
      out[4 * x + 2] = c.b;
      out[4 * x + 3] = c.a;
    }
  }
}

void WriteImage(const FloatImage& image, engine::RenderTexture& texture) {
  // A size mismatch is cut to the common area; the rest of the texture is left alone.
  const int width = std::min(image.width, texture.width());
  const int height = std::min(image.height, texture.height());
  const auto pixels = texture.pixels();
  if (!pixels.empty()) {
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
    // Clamping before the cast keeps it in range.
    const auto byte = [](float v) {
      // NaN compares false both ways and lands on 0.
      const float scaled = v * 255.0F + 0.5F;
      return static_cast<std::uint8_t>(scaled >= 255.0F ? 255.0F : (scaled > 0.0F ? scaled : 0.0F));
    };
    ForEachRowBand(height, [&](int first, int end) {
      for (int y = first; y < end; ++y) {
        const float* in = image.Row(y);
        // Steps by the texture's full width, since the copied width may be smaller.
        engine::Color32* out =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width());
        for (int x = 0; x < width; ++x) {
          const float* p = in + 4 * static_cast<std::size_t>(x);
          out[x] = {byte(p[0]), byte(p[1]), byte(p[2]), byte(p[3])};
        }
      }
    });
    return;
  }
  for (int y = 0; y < height; ++y) {
    const float* in = image.Row(y);
    for (int x = 0; x < width; ++x) {
      const float* p = in + 4 * static_cast<std::size_t>(x);
      engine::StoreTexel(texture, x, y, {p[0], p[1], p[2], p[3]});
    }
  }
}

void SetKernelThreads(int count) { threadCount = std::clamp(count, 1, 64); }

int KernelThreads() noexcept { return threadCount; }

// The body runs on several threads at once, so it must touch just its own rows, and an exception
// leaving it on a worker ends the program. With 70 rows and 8 threads allowed, 70 / 16 gives 4
// bands, bounded at 0, 17, 35, 52 and 70.
void ForEachRowBand(int rows, const std::function<void(int first, int end)>& body) {
  if (rows <= 0) return;
  const int bands = std::clamp(rows / kMinRowsPerBand, 1, KernelThreads());
  if (bands == 1) {
    body(0, rows);
    return;
  }
  std::vector<std::jthread> workers;
  workers.reserve(static_cast<std::size_t>(bands - 1));
  for (int band = 1; band < bands; ++band) {
    // Each band ends where the next begins, by the same division, so no row is skipped or done
    // twice. Capturing the body by reference works because the threads are joined before this
    // function returns.
    workers.emplace_back(
        [&body, rows, bands, band] { body(rows * band / bands, rows * (band + 1) / bands); });
  }
  // The calling thread does the first band itself; the jthread destructors then wait for the
  // others.
  body(0, rows / bands);
}

}  // namespace effects
