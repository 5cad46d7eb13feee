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

// Where a bilinear tap lands along one axis (pixel i covers [i, i + 1)): the two pixels it
// blends, as offsets in floats (edge pixels repeated), and the share of the second. Positions far
// outside (or not numbers) are pulled in first so that the integer conversion stays defined.
struct AxisTap {
  std::size_t first = 0;
  std::size_t second = 0;
  float share = 0;
};

inline AxisTap Locate(float position, int size, std::size_t stride) {
  if (std::isnan(position)) position = 0;
  const float f = std::clamp(position - 0.5F, -2.0F, static_cast<float>(size) + 1.0F);
  const float whole = std::floor(f);
  const auto i = static_cast<int>(whole);
  return {static_cast<std::size_t>(std::clamp(i, 0, size - 1)) * stride,
          static_cast<std::size_t>(std::clamp(i + 1, 0, size - 1)) * stride, f - whole};
}

// The bilinear blend of the four pixels around a tap, between the rows starting at low and high.
inline Px Blend(const float* low, const float* high, const AxisTap& tx, float shareY) {
  const float* a = low + tx.first;
  const float* b = low + tx.second;
  const float* c = high + tx.first;
  const float* e = high + tx.second;
  Px out;
  for (int i = 0; i < 4; ++i) {
    const float bottom = a[i] + (b[i] - a[i]) * tx.share;
    const float top = c[i] + (e[i] - c[i]) * tx.share;
    out.c[i] = bottom + (top - bottom) * shareY;
  }
  return out;
}

inline Px Sample(const FloatImage& image, float x, float y) {
  const AxisTap row = Locate(y, image.height, image.RowFloats());
  return Blend(image.rgba.data() + row.first, image.rgba.data() + row.second,
               Locate(x, image.width, 4), row.share);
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

// One of a fixed set of bilinear taps: at centre × scale + offset (per axis, the centre measured
// in pixels of the kernel's input) in `image`.
struct TapAt {
  const FloatImage* image = nullptr;
  float offsetX = 0;
  float offsetY = 0;
  float scaleX = 1;
  float scaleY = 1;
};

// Runs combine(samples) for every output pixel, samples[k] the pixel's tap k. Where a tap lands
// along x is the same on every row and along y the same across a row, so both are found once
// instead of once per pixel.
template <std::size_t N, class F>
void ForEachOutputPixel(const FloatImage& in, FloatImage& out, const std::array<TapAt, N>& taps,
                        F&& combine) {
  const float scaleX = static_cast<float>(in.width) / static_cast<float>(out.width);
  const float scaleY = static_cast<float>(in.height) / static_cast<float>(out.height);
  const auto width = static_cast<std::size_t>(out.width);
  std::vector<AxisTap> columns(N * width);
  for (std::size_t x = 0; x < width; ++x) {
    const float cx = (static_cast<float>(x) + 0.5F) * scaleX;
    for (std::size_t k = 0; k < N; ++k) {
      columns[x * N + k] = Locate(cx * taps[k].scaleX + taps[k].offsetX, taps[k].image->width, 4);
    }
  }
  ForEachRowBand(out.height, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const float cy = (static_cast<float>(y) + 0.5F) * scaleY;
      // Each tap's two rows and their blend, fixed along the row.
      std::array<const float*, N> low{};
      std::array<const float*, N> high{};
      std::array<float, N> shareY{};
      for (std::size_t k = 0; k < N; ++k) {
        const FloatImage& image = *taps[k].image;
        const AxisTap row =
            Locate(cy * taps[k].scaleY + taps[k].offsetY, image.height, image.RowFloats());
        low[k] = image.rgba.data() + row.first;
        high[k] = image.rgba.data() + row.second;
        shareY[k] = row.share;
      }
      float* to = out.Row(y);
      const AxisTap* column = columns.data();
      for (std::size_t x = 0; x < width; ++x, column += N) {
        const auto samples = [&]<std::size_t... K>(std::index_sequence<K...>) {
          return std::array<Px, N>{Blend(low[K], high[K], column[K], shareY[K])...};
        }
        (std::make_index_sequence<N>{});
        const Px value = combine(samples);
        std::copy_n(value.c, 4, to + 4 * x);
      }
    }
  });
}

bool Empty(const FloatImage& in, const FloatImage& out) {
  return in.width <= 0 || in.height <= 0 || out.width <= 0 || out.height <= 0;
}

}  // namespace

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

void KawaseDown(const FloatImage& in, FloatImage& out, float offset, engine::Color tint) {
  if (Empty(in, out)) return;
  const float h = 0.5F * offset;
  const Px tintV = TintVector(tint);
  const std::array<TapAt, 5> taps{{{&in}, {&in, -h, -h}, {&in, h, -h}, {&in, -h, h}, {&in, h, h}}};
  ForEachOutputPixel(in, out, taps, [&](const std::array<Px, 5>& s) {
    Px sum = s[0] * 4.0F;
    sum += s[1];
    sum += s[2];
    sum += s[3];
    sum += s[4];
    return sum * (1.0F / 8.0F) * tintV;
  });
}

void KawaseUp(const FloatImage& in, FloatImage& out, float offset, engine::Color tint) {
  if (Empty(in, out)) return;
  const float h = 0.5F * offset;
  const Px tintV = TintVector(tint);
  const std::array<TapAt, 8> taps{{{&in, -offset, 0},
                                   {&in, offset, 0},
                                   {&in, 0, -offset},
                                   {&in, 0, offset},
                                   {&in, -h, -h},
                                   {&in, h, -h},
                                   {&in, -h, h},
                                   {&in, h, h}}};
  ForEachOutputPixel(in, out, taps, [&](const std::array<Px, 8>& s) {
    Px axes = s[0];
    axes += s[1];
    axes += s[2];
    axes += s[3];
    Px diagonals = s[4];
    diagonals += s[5];
    diagonals += s[6];
    diagonals += s[7];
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
  const std::array<TapAt, 4> taps{{{&in, -qx, -qy}, {&in, qx, -qy}, {&in, -qx, qy}, {&in, qx, qy}}};
  ForEachOutputPixel(in, out, taps, [&](const std::array<Px, 4>& s) {
    Px sum = s[0];
    sum += s[1];
    sum += s[2];
    sum += s[3];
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
  ForEachOutputPixel(in, out, std::array<TapAt, 1>{{{&in}}}, [&](const std::array<Px, 1>& s) {
    const Px& c = s[0];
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
  if (!hasBloom) {
    ForEachOutputPixel(main, out, std::array<TapAt, 1>{{{&main}}},
                       [](const std::array<Px, 1>& s) { return s[0]; });
    return;
  }
  const std::array<TapAt, 2> taps{{{&main}, {&bloom, 0, 0, bx, by}}};
  ForEachOutputPixel(main, out, taps, [&](const std::array<Px, 2>& s) {
    Px result = s[0];
    const Px glow = s[1] * intensity;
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
  ForEachOutputPixel(in, out, std::array<TapAt, 1>{{{&in, -offset, 0}}},
                     [](const std::array<Px, 1>& s) { return s[0]; });
}

}  // namespace effects
