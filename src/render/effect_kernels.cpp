#include "render/effect_kernels.hpp"

#include "render/row_sum.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace effects {
namespace {

// One premultiplied pixel.
struct Px {
  float c[4] = {0, 0, 0, 0};
  Px& operator+=(const Px& o) {
    for (int i = 0; i < 4; ++i) c[i] += o.c[i];
    return *this;
  }
  friend Px operator*(Px p, float k) {
    for (float& v : p.c) v *= k;
    return p;
  }
  friend Px operator*(Px p, const Px& k) {
    for (int i = 0; i < 4; ++i) p.c[i] *= k.c[i];
    return p;
  }
};

inline Px Pixel(const FloatImage& image, int x, int y) {
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  const float* p = image.Row(y) + 4 * static_cast<std::size_t>(x);
  return {{p[0], p[1], p[2], p[3]}};
}

// Bilinear at a position in pixels (pixel i covers [i, i + 1)); positions far outside (or not
// numbers) are pulled in first so that the integer conversion stays defined.
inline Px Sample(const FloatImage& image, float x, float y) {
  if (std::isnan(x)) x = 0;
  if (std::isnan(y)) y = 0;
  const float fx = std::clamp(x - 0.5F, -2.0F, static_cast<float>(image.width) + 1.0F);
  const float fy = std::clamp(y - 0.5F, -2.0F, static_cast<float>(image.height) + 1.0F);
  const float x0 = std::floor(fx);
  const float y0 = std::floor(fy);
  const auto ix = static_cast<int>(x0);
  const auto iy = static_cast<int>(y0);
  const float ax = fx - x0;
  const float ay = fy - y0;
  const Px a = Pixel(image, ix, iy);
  const Px b = Pixel(image, ix + 1, iy);
  const Px c = Pixel(image, ix, iy + 1);
  const Px e = Pixel(image, ix + 1, iy + 1);
  Px out;
  for (int i = 0; i < 4; ++i) {
    const float bottom = a.c[i] + (b.c[i] - a.c[i]) * ax;
    const float top = c.c[i] + (e.c[i] - c.c[i]) * ax;
    out.c[i] = bottom + (top - bottom) * ay;
  }
  return out;
}

inline Px TintVector(engine::Color tint) {
  return {{tint.r * tint.a, tint.g * tint.a, tint.b * tint.a, tint.a}};
}

inline void Store(const Px& value, FloatImage& image, int x, int y) {
  std::copy_n(value.c, 4, image.Row(y) + 4 * static_cast<std::size_t>(x));
}

// Runs pixel(centreX, centreY) for every output pixel, the centre measured in pixels of the
// input.
template <class F>
void ForEachOutputPixel(const FloatImage& in, FloatImage& out, F&& pixel) {
  const float scaleX = static_cast<float>(in.width) / static_cast<float>(out.width);
  const float scaleY = static_cast<float>(in.height) / static_cast<float>(out.height);
  ForEachRowBand(out.height, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const float cy = (static_cast<float>(y) + 0.5F) * scaleY;
      for (int x = 0; x < out.width; ++x) {
        Store(pixel((static_cast<float>(x) + 0.5F) * scaleX, cy), out, x, y);
      }
    }
  });
}

bool Empty(const FloatImage& in, const FloatImage& out) {
  return in.width <= 0 || in.height <= 0 || out.width <= 0 || out.height <= 0;
}

// The seven taps of the separable Gaussian, summing to 1.
constexpr std::array<float, 7> kGaussian{0.0205F, 0.0855F, 0.232F, 0.324F,
                                         0.232F,  0.0855F, 0.0205F};

// The Gaussian's taps at `spacing` pixels as whole-pixel offsets and weights: a tap between
// two pixels is shared between them.
std::vector<std::pair<int, float>> GaussianTaps(float spacing) {
  spacing = std::clamp(std::isfinite(spacing) ? spacing : 0.0F, 0.0F, 2048.0F);
  std::vector<std::pair<int, float>> taps;
  const auto add = [&taps](int offset, float weight) {
    if (weight == 0.0F) return;
    for (auto& tap : taps) {
      if (tap.first == offset) {
        tap.second += weight;
        return;
      }
    }
    taps.emplace_back(offset, weight);
  };
  for (int k = -3; k <= 3; ++k) {
    const float position = static_cast<float>(k) * spacing;
    const float whole = std::floor(position);
    const float fraction = position - whole;
    const auto offset = static_cast<int>(whole);
    const float weight = kGaussian[static_cast<std::size_t>(k + 3)];
    add(offset, weight * (1.0F - fraction));
    add(offset + 1, weight * fraction);
  }
  return taps;
}

}  // namespace

void KawaseDown(const FloatImage& in, FloatImage& out, float offset, engine::Color tint) {
  if (Empty(in, out)) return;
  const float h = 0.5F * offset;
  const Px tintV = TintVector(tint);
  ForEachOutputPixel(in, out, [&](float cx, float cy) {
    Px sum = Sample(in, cx, cy) * 4.0F;
    sum += Sample(in, cx - h, cy - h);
    sum += Sample(in, cx + h, cy - h);
    sum += Sample(in, cx - h, cy + h);
    sum += Sample(in, cx + h, cy + h);
    return sum * (1.0F / 8.0F) * tintV;
  });
}

void KawaseUp(const FloatImage& in, FloatImage& out, float offset, engine::Color tint) {
  if (Empty(in, out)) return;
  const float h = 0.5F * offset;
  const Px tintV = TintVector(tint);
  ForEachOutputPixel(in, out, [&](float cx, float cy) {
    Px axes = Sample(in, cx - offset, cy);
    axes += Sample(in, cx + offset, cy);
    axes += Sample(in, cx, cy - offset);
    axes += Sample(in, cx, cy + offset);
    Px diagonals = Sample(in, cx - h, cy - h);
    diagonals += Sample(in, cx + h, cy - h);
    diagonals += Sample(in, cx - h, cy + h);
    diagonals += Sample(in, cx + h, cy + h);
    Px sum = diagonals * 2.0F;
    sum += axes;
    return sum * (1.0F / 12.0F) * tintV;
  });
}

void BoxDownsample(const FloatImage& in, FloatImage& out, engine::Color tint) {
  if (Empty(in, out)) return;
  if (in.width == out.width && in.height == out.height) {
    // Each output pixel is its input pixel.
    const Px tintV = TintVector(tint);
    ForEachRowBand(out.height, [&](int first, int end) {
      for (int y = first; y < end; ++y) {
        const float* from = in.Row(y);
        float* to = out.Row(y);
        for (std::size_t i = 0; i < in.RowFloats(); ++i) to[i] = from[i] * tintV.c[i % 4];
      }
    });
    return;
  }
  // A quarter of an output pixel either side: for an even ratio the four bilinear taps cover
  // exactly the input pixels under the output pixel.
  const float qx = 0.25F * static_cast<float>(in.width) / static_cast<float>(out.width);
  const float qy = 0.25F * static_cast<float>(in.height) / static_cast<float>(out.height);
  const Px tintV = TintVector(tint);
  ForEachOutputPixel(in, out, [&](float cx, float cy) {
    Px sum = Sample(in, cx - qx, cy - qy);
    sum += Sample(in, cx + qx, cy - qy);
    sum += Sample(in, cx - qx, cy + qy);
    sum += Sample(in, cx + qx, cy + qy);
    return sum * 0.25F * tintV;
  });
}

void GaussianVertical(const FloatImage& in, FloatImage& out, float spacing) {
  if (Empty(in, out)) return;
  out.Resize(in.width, in.height);
  const auto taps = GaussianTaps(spacing);
  ForEachRowBand(in.height, [&](int first, int end) {
    std::vector<std::pair<const float*, float>> rows(taps.size());
    for (int y = first; y < end; ++y) {
      for (std::size_t t = 0; t < taps.size(); ++t) {
        const int source = std::clamp(y + taps[t].first, 0, in.height - 1);
        rows[t] = {in.Row(source), taps[t].second};
      }
      WeightedRowSum(rows, out.Row(y), in.RowFloats());
    }
  });
}

void GaussianHorizontal(const FloatImage& in, FloatImage& out, float spacing) {
  if (Empty(in, out)) return;
  out.Resize(in.width, in.height);
  const auto taps = GaussianTaps(spacing);
  int pad = 0;
  for (const auto& tap : taps) pad = std::max(pad, std::abs(tap.first));
  ForEachRowBand(in.height, [&](int first, int end) {
    // The row with `pad` copies of its edge pixels either side, so every tap is one shifted
    // read of the whole row.
    std::vector<float> padded(static_cast<std::size_t>(in.width + 2 * pad) * 4);
    std::vector<std::pair<const float*, float>> rows(taps.size());
    for (int y = first; y < end; ++y) {
      const float* row = in.Row(y);
      for (int x = 0; x < in.width + 2 * pad; ++x) {
        const int source = std::clamp(x - pad, 0, in.width - 1);
        std::copy_n(row + 4 * static_cast<std::size_t>(source), 4,
                    padded.data() + 4 * static_cast<std::size_t>(x));
      }
      for (std::size_t t = 0; t < taps.size(); ++t) {
        rows[t] = {padded.data() + 4 * static_cast<std::size_t>(pad + taps[t].first),
                   taps[t].second};
      }
      WeightedRowSum(rows, out.Row(y), in.RowFloats());
    }
  });
}

void GoldenBokeh(const FloatImage& in, FloatImage& out, int taps, float radius, float cosAngle,
                 float sinAngle, engine::Color tint) {
  if (Empty(in, out)) return;
  // The spiral is the same for every pixel: its offsets are worked out once.
  std::vector<std::pair<float, float>> spiral;
  spiral.reserve(static_cast<std::size_t>(std::max(taps, 0)));
  float r = 1.0F;
  float ax = 0.0F;
  float ay = radius;
  for (int j = 0; j < taps; ++j) {
    r += 1.0F / r;
    const float nx = cosAngle * ax + sinAngle * ay;
    const float ny = -sinAngle * ax + cosAngle * ay;
    ax = nx;
    ay = ny;
    spiral.emplace_back((r - 1.0F) * ax, (r - 1.0F) * ay);
  }
  // The spiral's taps do not balance around the pixel; centred on their mean, the blur does not
  // move the picture.
  if (!spiral.empty()) {
    float mx = 0;
    float my = 0;
    for (const auto& [dx, dy] : spiral) {
      mx += dx;
      my += dy;
    }
    mx /= static_cast<float>(spiral.size());
    my /= static_cast<float>(spiral.size());
    for (auto& [dx, dy] : spiral) {
      dx -= mx;
      dy -= my;
    }
  }
  const Px tintV = TintVector(tint);
  const float share = spiral.empty() ? 1.0F : 1.0F / static_cast<float>(spiral.size());
  ForEachOutputPixel(in, out, [&](float cx, float cy) {
    if (spiral.empty()) return Sample(in, cx, cy) * tintV;
    Px sum;
    for (const auto& [dx, dy] : spiral) sum += Sample(in, cx + dx, cy + dy);
    return sum * share * tintV;
  });
}

void BrightPass(const FloatImage& in, FloatImage& out, float threshold) {
  if (Empty(in, out)) return;
  ForEachOutputPixel(in, out, [&](float cx, float cy) {
    const Px c = Sample(in, cx, cy);
    Px bright;
    for (int i = 0; i < 3; ++i) bright.c[i] = std::max(c.c[i] - threshold * c.c[3], 0.0F);
    // Alpha of the bright part: its strongest channel.
    bright.c[3] = std::max({bright.c[0], bright.c[1], bright.c[2]});
    return bright;
  });
}

void BloomCombine(const FloatImage& main, const FloatImage& bloom, FloatImage& out,
                  float intensity) {
  if (Empty(main, out)) return;
  const bool hasBloom = bloom.width > 0 && bloom.height > 0;
  const float bx = hasBloom ? static_cast<float>(bloom.width) / static_cast<float>(main.width) : 0;
  const float by =
      hasBloom ? static_cast<float>(bloom.height) / static_cast<float>(main.height) : 0;
  ForEachOutputPixel(main, out, [&](float cx, float cy) {
    Px result = Sample(main, cx, cy);
    if (!hasBloom) return result;
    const Px glow = Sample(bloom, cx * bx, cy * by) * intensity;
    // Colour stays within the alpha, so the premultiplied pixel stays valid.
    for (int i = 0; i < 3; ++i) result.c[i] = std::min(result.c[i] + glow.c[i], result.c[3]);
    return result;
  });
}

void RingWave(const FloatImage& in, FloatImage& out, const WaveShape& wave) {
  if (Empty(in, out)) return;
  const float w = static_cast<float>(in.width);
  const float h = static_cast<float>(in.height);
  const float centreX = wave.flexible ? wave.startX : wave.startX * w;
  const float centreY = wave.flexible ? wave.startY : wave.startY * h;
  const float farthest =
      std::max(std::hypot(std::max(centreX, w - centreX), std::max(centreY, h - centreY)), 1.0F);
  const float front = wave.factor * (farthest + wave.waveLength);
  const float amplitude = wave.strength * wave.waveLength / 20.0F * wave.disappear;
  constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;
  ForEachOutputPixel(in, out, [&](float cx, float cy) {
    const float dx = cx - centreX;
    const float dy = cy - centreY;
    const float distance = std::hypot(dx, dy);
    const float t = (front - distance) / wave.waveLength;
    if (!(t > 0.0F && t < 1.0F) || distance <= 0.0F) return Sample(in, cx, cy);
    // A hump over the wave's band, rippled ringNum times.
    const float push =
        amplitude * std::sin(std::numbers::pi_v<float> * t) * std::sin(kTwoPi * wave.ringNum * t);
    return Sample(in, cx - dx / distance * push, cy - dy / distance * push);
  });
}

void ShiftHorizontal(const FloatImage& in, FloatImage& out, float offset) {
  if (Empty(in, out)) return;
  ForEachOutputPixel(in, out, [&](float cx, float cy) { return Sample(in, cx - offset, cy); });
}

}  // namespace effects
