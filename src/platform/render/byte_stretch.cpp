#include "platform/render/byte_stretch.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Compiled once per SIMD target Highway supports here; the best one the processor has is
// chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/render/byte_stretch.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Blends are kept in 16-bit integers with seven bits below the step, and weights in 15 bits:
// (b - a) * w rounds exactly as the processor's rounding fixed-point multiply does, so the
// plain loops for the rest of a row give what the vectors give. The plain arithmetic is shared
// by every target's copy of this file.
#ifndef PILEWISE_BYTE_STRETCH_SCALAR
#define PILEWISE_BYTE_STRETCH_SCALAR
namespace engine::stretch {

constexpr int kFraction = 7;

inline std::int16_t Blend(int a, int b, int weight) {
  return static_cast<std::int16_t>(a + (((b - a) * weight + (1 << 14)) >> 15));
}

inline std::uint8_t Round(int value) {
  return static_cast<std::uint8_t>(
      std::clamp((value + (1 << (kFraction - 1))) >> kFraction, 0, 255));
}

}  // namespace engine::stretch
#endif

HWY_BEFORE_NAMESPACE();
namespace engine::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using stretch::Blend;
using stretch::kFraction;
using stretch::Round;

template <class D>
hn::Vec<D> BlendVector(D d, const std::uint8_t* low, const std::uint8_t* high, hn::Vec<D> weight) {
  const hn::Rebind<std::uint8_t, D> d8;
  const auto a = hn::ShiftLeft<kFraction>(hn::PromoteTo(d, hn::LoadU(d8, low)));
  const auto b = hn::ShiftLeft<kFraction>(hn::PromoteTo(d, hn::LoadU(d8, high)));
  return hn::Add(a, hn::MulFixedPoint15(hn::Sub(b, a), weight));
}

void BlendRowsImpl(const std::uint8_t* low, const std::uint8_t* high, std::int16_t weight,
                   std::int16_t* out, std::size_t count) {
  const hn::ScalableTag<std::int16_t> d;
  const std::size_t lanes = hn::Lanes(d);
  const auto w = hn::Set(d, weight);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes)
    hn::StoreU(BlendVector(d, low + i, high + i, w), d, out + i);
  for (; i < count; ++i) out[i] = Blend(low[i] << kFraction, high[i] << kFraction, weight);
}

void BlendRowsToBytesImpl(const std::uint8_t* low, const std::uint8_t* high, std::int16_t weight,
                          std::uint8_t* out, std::size_t count) {
  const hn::ScalableTag<std::int16_t> d;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const std::size_t lanes = hn::Lanes(d);
  const auto w = hn::Set(d, weight);
  const auto half = hn::Set(d, std::int16_t{1 << (kFraction - 1)});
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    const auto blend = BlendVector(d, low + i, high + i, w);
    hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<kFraction>(hn::Add(blend, half))), d8, out + i);
  }
  for (; i < count; ++i) out[i] = Round(Blend(low[i] << kFraction, high[i] << kFraction, weight));
}

}  // namespace engine::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine {
namespace {

HWY_EXPORT(BlendRowsImpl);
HWY_EXPORT(BlendRowsToBytesImpl);

constexpr int kChannels = 4;

// Where a bilinear read at the centre of output pixel i lands along an axis of `size` source
// pixels, as SampleTexture finds it: the two pixels it blends (edge pixels repeated) and the
// share of the second in 15 bits, zero where both are one pixel.
struct Tap {
  std::size_t first = 0;
  std::size_t second = 0;
  std::int16_t weight = 0;
};

std::vector<Tap> AxisTaps(int outSize, int size) {
  std::vector<Tap> taps(static_cast<std::size_t>(outSize));
  for (int i = 0; i < outSize; ++i) {
    const float coordinate = (static_cast<float>(i) + 0.5F) / static_cast<float>(outSize);
    const float t = std::clamp(coordinate, -1.0F, 2.0F) * static_cast<float>(size) - 0.5F;
    const float whole = std::floor(t);
    const int index = static_cast<int>(whole);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<std::size_t>(std::clamp(index, 0, size - 1));
    tap.second = static_cast<std::size_t>(std::clamp(index + 1, 0, size - 1));
    if (tap.first != tap.second) {
      tap.weight =
          static_cast<std::int16_t>(std::clamp(std::lround((t - whole) * 32768.0F), 0L, 32767L));
    }
  }
  return taps;
}

// One row blended across: the columns' two pixels of the vertical blend, each channel alike.
void StretchRow(const std::int16_t* blended, const std::vector<Tap>& columns, std::uint8_t* out) {
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const Tap& column = columns[x];
    const std::int16_t* a = blended + column.first * kChannels;
    const std::int16_t* b = blended + column.second * kChannels;
    std::uint8_t* bytes = out + x * kChannels;
    for (int c = 0; c < kChannels; ++c)
      bytes[c] = stretch::Round(stretch::Blend(a[c], b[c], column.weight));
  }
}

}  // namespace

void StretchBytes(const RenderTexture& source, RenderTexture& target) {
  static_assert(sizeof(Color32) == kChannels);
  const auto rows = AxisTaps(target.height(), source.height());
  const auto* const from = reinterpret_cast<const std::uint8_t*>(source.pixels().data());
  const auto sourceBytes = static_cast<std::size_t>(source.width()) * kChannels;
  const bool sameWidth = source.width() == target.width();
  const auto columns = sameWidth ? std::vector<Tap>{} : AxisTaps(target.width(), source.width());
  std::vector<std::int16_t> blended(sameWidth ? 0 : sourceBytes);
  const auto targetBytes = static_cast<std::size_t>(target.width()) * kChannels;
  auto* out = reinterpret_cast<std::uint8_t*>(target.pixels().data());
  for (const Tap& row : rows) {
    const std::uint8_t* low = from + row.first * sourceBytes;
    const std::uint8_t* high = from + row.second * sourceBytes;
    if (sameWidth) {
      if (row.weight == 0) {
        std::memcpy(out, low, sourceBytes);
      } else {
        HWY_DYNAMIC_DISPATCH(BlendRowsToBytesImpl)
        (low, high, row.weight, out, sourceBytes);
      }
    } else {
      HWY_DYNAMIC_DISPATCH(BlendRowsImpl)(low, high, row.weight, blended.data(), sourceBytes);
      StretchRow(blended.data(), columns, out);
    }
    out += targetBytes;
  }
}

}  // namespace engine
#endif
