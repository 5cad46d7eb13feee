/*
 * Row arithmetic for image filters: weighted sums of several rows, conversions of those sums to
 * bytes, and the bright-part and glow steps on RGBA pixels. The kernels sit in a namespace that is
 * compiled again for each SIMD target, and the functions at the end pass their arguments to the
 * variant picked for the processor. A kernel typically works through whole vectors first and
 * finishes the row with a plain loop that does the same arithmetic. Most integer sums keep no
 * overflow check, so the caller's weights must keep them within the output type.
 */
#include "render/row_sum.hpp"

#include <algorithm>
#include <cmath>

// Compiled once per SIMD target Highway supports here; the best one the processor has is
// chosen at run time.
#undef HWY_TARGET_INCLUDE
// Names this very file, because foreach_target.h includes it again for each further target. The
// path has to resolve from the include directories, so it changes together with the file's name or
// place.
#define HWY_TARGET_INCLUDE "render/row_sum.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Code from here to HWY_AFTER_NAMESPACE is built with the current target's instructions enabled.
// Helpers that take or return vectors have to stay inside, or they would be built without those
// instructions.
HWY_BEFORE_NAMESPACE();
namespace effects::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// All rows are summed for one vector of columns before the next, so the running sum stays in a
// register and out is written once per column. An empty list of rows gives zeros. MulAdd may round
// once where the plain loop rounds twice, so the last few columns can differ from the vector ones
// in the lowest bit.
void WeightedRowSumImpl(const std::vector<std::pair<const float*, float>>& rows, float* out,
                        std::size_t count) {
  const hn::ScalableTag<float> d;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Zero(d);
    for (const auto& [row, weight] : rows) {
      sum = hn::MulAdd(hn::LoadU(d, row + i), hn::Set(d, weight), sum);
    }
    hn::StoreU(sum, d, out + i);
  }
  for (; i < count; ++i) {
    float sum = 0;
    for (const auto& [row, weight] : rows) sum += row[i] * weight;
    out[i] = sum;
  }
}

// Weights are in 65536ths. A byte moved to the high half and multiplied with MulHigh gives a
// product in 256ths of a step: 200 at weight 32768 is 51200 * 32768 >> 16 = 25600, or 100.0. Two
// such rows make 51200, plus rounding of 129, and the shift by 8 returns 200. With weights
// totalling 65536 the sum is at most 255 * 256 + 128 + rows / 2, which fits 16 bits up to 255
// rows.
void ByteRowSumImpl(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
                    std::uint8_t* out, std::size_t count) {
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const hn::RebindToSigned<decltype(d16)> di16;
  const std::size_t lanes = hn::Lanes(d16);
  // Each product loses less than one 256th of a step; half of that, on average, is added back.
  const auto rounding = static_cast<std::uint16_t>(128 + rows.size() / 2);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Set(d16, rounding);
    for (const auto& [row, weight] : rows) {
      const auto scaled = hn::ShiftLeft<8>(hn::PromoteTo(d16, hn::LoadU(d8, row + i)));
      sum = hn::Add(sum, hn::MulHigh(scaled, hn::Set(d16, weight)));
    }
    // After the shift the value is at most 255, so viewing it as signed, the form used here for
    // the narrowing, changes nothing.
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, hn::ShiftRight<8>(sum))), d8, out + i);
  }
  for (; i < count; ++i) {
    unsigned sum = rounding;
    for (const auto& [row, weight] : rows) sum += (unsigned{row[i]} << 8U) * weight >> 16U;
    out[i] = static_cast<std::uint8_t>(std::min(sum >> 8U, 255U));
  }
}

// AddRows over whole vectors of d16 from i on; returns where it stopped.
template <class D>
std::size_t AddRowsFrom(D d16,
                        const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
                        std::uint16_t* out, std::size_t i, std::size_t count) {
  // Half as wide as d16 in bits with the same number of lanes, so a load reads just the bytes that
  // one output vector needs.
  const hn::Rebind<std::uint8_t, D> d8;
  const std::size_t lanes = hn::Lanes(d16);
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Zero(d16);
    for (const auto& [row, weight] : rows) {
      // Products and sums are taken modulo 65536. Weights totalling up to 257 cannot wrap, since
      // 255 * 257 = 65535.
      sum = hn::Add(sum, hn::Mul(hn::PromoteTo(d16, hn::LoadU(d8, row + i)), hn::Set(d16, weight)));
    }
    hn::StoreU(sum, d16, out + i);
  }
  return i;
}

void AddRowsImpl(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
                 std::uint16_t* out, std::size_t count) {
  // Each step starts where the one before stopped. With 16 lanes and a count of 30, the widest
  // vectors cover 0 to 15, the next 16 to 23, the narrowest 24 to 27, and the plain loop the last
  // two.
  std::size_t i = AddRowsFrom(hn::ScalableTag<std::uint16_t>(), rows, out, 0, count);
  // The rows are textures' own, with nothing to read past their end: the rest of a row in
  // narrower vectors.
  i = AddRowsFrom(hn::CappedTag<std::uint16_t, 8>(), rows, out, i, count);
  i = AddRowsFrom(hn::CappedTag<std::uint16_t, 4>(), rows, out, i, count);
  for (; i < count; ++i) {
    unsigned sum = 0;
    for (const auto& [row, weight] : rows) sum += unsigned{row[i]} * weight;
    out[i] = static_cast<std::uint16_t>(sum);
  }
}

// The second stage of a sum in two directions can use this: 16-bit partial sums times 32-bit
// weights, added modulo 2^32. The conversions to bytes below read the result as signed, so sums
// meant for them must stay below 2^31.
void WideRowSumImpl(const std::vector<std::pair<const std::uint16_t*, std::uint32_t>>& rows,
                    std::uint32_t* out, std::size_t count) {
  const hn::ScalableTag<std::uint32_t> d32;
  const hn::Rebind<std::uint16_t, decltype(d32)> d16;
  const std::size_t lanes = hn::Lanes(d32);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Zero(d32);
    for (const auto& [row, weight] : rows) {
      sum =
          hn::Add(sum, hn::Mul(hn::PromoteTo(d32, hn::LoadU(d16, row + i)), hn::Set(d32, weight)));
    }
    hn::StoreU(sum, d32, out + i);
  }
  for (; i < count; ++i) {
    std::uint32_t sum = 0;
    for (const auto& [row, weight] : rows) sum += row[i] * weight;
    out[i] = sum;
  }
}

// Sums of either width as floats.
template <class DF>
hn::Vec<DF> LoadSums(DF df, const std::uint32_t* p) {
  // The sum is viewed as signed before the conversion to float, so one of 2^31 or more would come
  // out negative. Whole numbers above 2^24 may be rounded to the nearest float.
  const hn::RebindToSigned<DF> di;
  return hn::ConvertTo(df, hn::BitCast(di, hn::LoadU(hn::RebindToUnsigned<DF>(), p)));
}
template <class DF>
hn::Vec<DF> LoadSums(DF df, const std::uint16_t* p) {
  // Widening to 32 bits first keeps the full range up to 65535 positive, and a float holds those
  // values exactly.
  const hn::RebindToSigned<DF> di;
  return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(hn::Rebind<std::uint16_t, DF>(), p)));
}
float SumAt(const std::uint32_t* p, std::size_t i) {
  // Goes through the signed type just as LoadSums does, so the plain loops see the same value as
  // the vector ones.
  return static_cast<float>(static_cast<std::int32_t>(p[i]));
}
float SumAt(const std::uint16_t* p, std::size_t i) { return static_cast<float>(p[i]); }

// Multiplies each sum by its channel's factor, clamps to 0 to 255 and rounds. The row must start
// at a pixel's first channel, since i % 4 selects the factor. NearestInt and lrint both take
// halves to even in the default rounding mode: with a factor of 0.5, a sum of 5 gives 2 and a sum
// of 7 gives 4.
template <class T>
void ScaleSums(const T* sum, const std::array<float, 4>& scale, std::uint8_t* out,
               std::size_t count) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(di)> d8;
  const std::size_t lanes = hn::Lanes(df);
  std::size_t i = 0;
  // A vector holds whole pixels when its lanes are a multiple of four.
  if (lanes % 4 == 0) {
    std::vector<float> pattern(lanes);
    // The factors repeat across the vector, as in r, g, b, a, r, g, b, a for eight lanes. The loop
    // advances by whole pixels, so this one vector fits at every step.
    for (std::size_t k = 0; k < lanes; ++k) pattern[k] = scale[k % 4];
    const auto factors = hn::LoadU(df, pattern.data());
    const auto top = hn::Set(df, 255.0F);
    for (; i + lanes <= count; i += lanes) {
      const auto scaled =
          hn::Min(hn::Max(hn::Mul(LoadSums(df, sum + i), factors), hn::Zero(df)), top);
      hn::StoreU(hn::DemoteTo(d8, hn::NearestInt(scaled)), d8, out + i);
    }
  }
  // Takes the whole row when the vector holds fewer than four lanes, otherwise just the remainder.
  // i is then a multiple of four, so the channel order carries on unbroken.
  for (; i < count; ++i) {
    const float scaled = SumAt(sum, i) * scale[i % 4];
    out[i] = static_cast<std::uint8_t>(std::lrint(std::min(std::max(scaled, 0.0F), 255.0F)));
  }
}

void ScaleWideImpl(const std::uint32_t* sum, const std::array<float, 4>& scale, std::uint8_t* out,
                   std::size_t count) {
  // HWY_EXPORT takes the address of one function, which a template name alone does not give, so
  // each sum width gets a named wrapper.
  ScaleSums(sum, scale, out, count);
}
void ScaleNarrowImpl(const std::uint16_t* sum, const std::array<float, 4>& scale, std::uint8_t* out,
                     std::size_t count) {
  ScaleSums(sum, scale, out, count);
}

// Lanes 0, 1, 2, 3, 0, 1, … : which channel of its pixel each lane holds.
#if HWY_TARGET != HWY_SCALAR
template <class D>
hn::Vec<D> ChannelOfLane(D d) {
  // Iota counts the lanes from zero, and the low two bits of that count are the channel.
  return hn::And(hn::Iota(d, 0), hn::Set(d, 3));
}
#endif

// Keeps what rises above threshold times the pixel's alpha and puts the strongest remaining colour
// in alpha. With unit 1 and threshold 0.5, the pixel 200, 100, 50, 200 has a cut of 100 and
// becomes 100, 0, 0, 100. Scaling the cut by alpha makes the test on premultiplied colour the same
// as a fixed threshold on the colour before multiplication.
template <class T>
void BrightSums(const T* sum, float unit, float threshold, std::uint8_t* out, std::size_t count) {
  std::size_t i = 0;
  // Lanes in 128-bit blocks of one pixel each; a single lane runs the plain loop.
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(di)> d8;
  const std::size_t lanes = hn::Lanes(df);
  if (lanes % 4 == 0) {
    // The comparison is made on integer lanes, then the mask is rebound to float lanes of the same
    // width so it can select among them.
    const auto isAlpha = hn::RebindMask(df, hn::Eq(ChannelOfLane(di), hn::Set(di, 3)));
    const auto scale = hn::Set(df, unit);
    const auto cut = hn::Set(df, threshold);
    for (; i + lanes <= count; i += lanes) {
      const auto value = hn::Mul(LoadSums(df, sum + i), scale);
      // Each pixel's alpha sits in lane 3 of its 128-bit block.
      const auto above =
          hn::Max(hn::Sub(value, hn::Mul(hn::Broadcast<3>(value), cut)), hn::Zero(df));
      // Alpha is zeroed first so that it cannot win the maximum. Two swaps then spread the largest
      // colour over the block: 100, 0, 40, 0 becomes 100, 100, 40, 40 after neighbours are
      // compared, and 100 in all four lanes after the halves are.
      const auto colour = hn::IfThenZeroElse(isAlpha, above);
      const auto pairs = hn::Max(colour, hn::Shuffle2301(colour));
      const auto strongest = hn::Max(pairs, hn::Shuffle1032(pairs));
      // Capping after the maximum gives the same alpha as capping the colours first, which is how
      // the plain loop does it.
      const auto bright = hn::Min(hn::IfThenElse(isAlpha, strongest, colour), hn::Set(df, 255.0F));
      hn::StoreU(hn::DemoteTo(d8, hn::NearestInt(bright)), d8, out + i);
    }
  }
#endif
  // Steps by whole pixels, because the alpha is needed before the first colour can be written. If
  // count is not a multiple of four, the odd channels at the end are left unwritten.
  for (; i + 4 <= count; i += 4) {
    const float alpha = SumAt(sum, i + 3) * unit * threshold;
    float strongest = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const float bright = std::min(std::max(SumAt(sum, i + c) * unit - alpha, 0.0F), 255.0F);
      strongest = std::max(strongest, bright);
      out[i + c] = static_cast<std::uint8_t>(std::lrint(bright));
    }
    out[i + 3] = static_cast<std::uint8_t>(std::lrint(strongest));
  }
}

void BrightWideImpl(const std::uint32_t* sum, float unit, float threshold, std::uint8_t* out,
                    std::size_t count) {
  BrightSums(sum, unit, threshold, out, count);
}
void BrightNarrowImpl(const std::uint16_t* sum, float unit, float threshold, std::uint8_t* out,
                      std::size_t count) {
  BrightSums(sum, unit, threshold, out, count);
}

// Adds scaled glow to the picture's colours and limits them to the picture's alpha, which keeps
// the result validly premultiplied. A pixel 100, 60, 0, 120 with glow 50 in each colour at scale 1
// becomes 120, 110, 50, 120. The glow's own alpha is ignored. Alpha is a byte, so its cap also
// serves as the limit of 255; there is no lower clamp, so scale is expected to be zero or more.
template <class T>
void GlowSums(const std::uint8_t* main, const T* glow, float scale, std::uint8_t* out,
              std::size_t count) {
  std::size_t i = 0;
  // Lanes in 128-bit blocks of one pixel each; a single lane runs the plain loop.
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(di)> d8;
  const std::size_t lanes = hn::Lanes(df);
  if (lanes % 4 == 0) {
    const auto isAlpha = hn::RebindMask(df, hn::Eq(ChannelOfLane(di), hn::Set(di, 3)));
    const auto k = hn::Set(df, scale);
    for (; i + lanes <= count; i += lanes) {
      const auto picture = hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, main + i)));
      const auto added = hn::MulAdd(LoadSums(df, glow + i), k, picture);
      // Colour stays within the alpha (lane 3 of each pixel's block), which stays as it is.
      const auto capped = hn::Min(added, hn::Broadcast<3>(picture));
      // Alpha went from byte to float unchanged, so rounding returns exactly the byte that was
      // read.
      hn::StoreU(hn::DemoteTo(d8, hn::NearestInt(hn::IfThenElse(isAlpha, picture, capped))), d8,
                 out + i);
    }
  }
#endif
  for (; i + 4 <= count; i += 4) {
    const float alpha = main[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      const float added = static_cast<float>(main[i + c]) + SumAt(glow, i + c) * scale;
      out[i + c] = static_cast<std::uint8_t>(std::lrint(std::min(added, alpha)));
    }
    out[i + 3] = main[i + 3];
  }
}

void GlowWideImpl(const std::uint8_t* main, const std::uint32_t* glow, float scale,
                  std::uint8_t* out, std::size_t count) {
  GlowSums(main, glow, scale, out, count);
}
void GlowNarrowImpl(const std::uint8_t* main, const std::uint16_t* glow, float scale,
                    std::uint8_t* out, std::size_t count) {
  GlowSums(main, glow, scale, out, count);
}

// Weaves two rows of pixels into one twice as long: even pixel i lands at 2i and odd pixel i at 2i
// + 1. The count is in pairs, so out needs room for 8 * pairs values.
void InterleavePixelsImpl(const std::uint16_t* even, const std::uint16_t* odd, std::size_t pairs,
                          std::uint16_t* out) {
  // A pixel of four 16-bit channels is one 64-bit lane.
  const hn::ScalableTag<std::uint64_t> d;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0;
  for (; i + lanes <= pairs; i += lanes) {
    hn::StoreInterleaved2(hn::LoadU(d, reinterpret_cast<const std::uint64_t*>(even) + i),
                          hn::LoadU(d, reinterpret_cast<const std::uint64_t*>(odd) + i), d,
                          reinterpret_cast<std::uint64_t*>(out) + 2 * i);
  }
  // Offsets here are in 16-bit channels, not in pixels: four per input pixel and eight per output
  // pair.
  for (; i < pairs; ++i) {
    std::copy_n(even + 4 * i, 4, out + 8 * i);
    std::copy_n(odd + 4 * i, 4, out + 8 * i + 4);
  }
}

// The inverse of InterleavePixelsImpl: pixels 0, 2, 4 of the row go to even and 1, 3, 5 to odd. A
// last pixel without a partner is not covered by pairs, so the caller has to deal with it.
void SplitPixelsImpl(const std::uint16_t* row, std::size_t pairs, std::uint16_t* even,
                     std::uint16_t* odd) {
  // A pixel of four 16-bit channels is one 64-bit lane.
  const hn::ScalableTag<std::uint64_t> d;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0;
  for (; i + lanes <= pairs; i += lanes) {
    hn::Vec<decltype(d)> a;
    hn::Vec<decltype(d)> b;
    // Undoes the pairing while loading, so a holds the first pixel of each pair and b the second,
    // in their original order.
    hn::LoadInterleaved2(d, reinterpret_cast<const std::uint64_t*>(row) + 2 * i, a, b);
    hn::StoreU(a, d, reinterpret_cast<std::uint64_t*>(even) + i);
    hn::StoreU(b, d, reinterpret_cast<std::uint64_t*>(odd) + i);
  }
  for (; i < pairs; ++i) {
    std::copy_n(row + 8 * i, 4, even + 4 * i);
    std::copy_n(row + 8 * i + 4, 4, odd + 4 * i);
  }
}

// The sum stays in 16 bits and wraps modulo 65536, so the largest input times the total weight has
// to fit. Inputs up to 4080 allow weights totalling 16, since 4080 * 16 = 65280. The plain loop
// adds in a wider type, but its final cast leaves the same low 16 bits.
void NarrowRowSumImpl(const std::vector<std::pair<const std::uint16_t*, std::uint16_t>>& rows,
                      std::uint16_t* out, std::size_t count) {
  const hn::ScalableTag<std::uint16_t> d16;
  const std::size_t lanes = hn::Lanes(d16);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    auto sum = hn::Zero(d16);
    for (const auto& [row, weight] : rows) {
      sum = hn::Add(sum, hn::Mul(hn::LoadU(d16, row + i), hn::Set(d16, weight)));
    }
    hn::StoreU(sum, d16, out + i);
  }
  for (; i < count; ++i) {
    unsigned sum = 0;
    for (const auto& [row, weight] : rows) sum += unsigned{row[i]} * weight;
    out[i] = static_cast<std::uint16_t>(sum);
  }
}

// Builds each output pixel from a list of taps, each naming a row by group, a pixel in it by
// column, and a weight. The taps pointer runs on from pixel to pixel, so the table holds
// tapsPerPixel * pixels entries in output order: with three taps, pixel 2 uses entries 6 to 8. The
// rows and columns are not range-checked, and the sums wrap at 32 bits.
void GatherRowSumImpl(const std::uint16_t* const* rows, const GatherTap* taps,
                      std::size_t tapsPerPixel, std::size_t pixels, std::uint32_t* out) {
#if HWY_TARGET == HWY_SCALAR
  // The scalar target has one lane per vector and cannot form the four-lane tag used below, so the
  // channels are summed in an array.
  for (std::size_t p = 0; p < pixels; ++p) {
    std::array<std::uint32_t, 4> sum{};
    for (std::size_t k = 0; k < tapsPerPixel; ++k, ++taps) {
      const std::uint16_t* pixel = rows[taps->group] + 4 * static_cast<std::size_t>(taps->column);
      for (std::size_t c = 0; c < 4; ++c) sum[c] += pixel[c] * taps->weight;
    }
    std::copy(sum.begin(), sum.end(), out + 4 * p);
  }
#else
  // One pixel of four channels per 128-bit vector.
  const hn::FixedTag<std::uint32_t, 4> d32;
  // Four 16-bit lanes are exactly one pixel, so a tap on a row's last pixel reads nothing beyond
  // it.
  const hn::Rebind<std::uint16_t, decltype(d32)> d16;
  for (std::size_t p = 0; p < pixels; ++p) {
    auto sum = hn::Zero(d32);
    for (std::size_t k = 0; k < tapsPerPixel; ++k, ++taps) {
      const std::uint16_t* pixel = rows[taps->group] + 4 * static_cast<std::size_t>(taps->column);
      sum = hn::Add(sum,
                    hn::Mul(hn::PromoteTo(d32, hn::LoadU(d16, pixel)), hn::Set(d32, taps->weight)));
    }
    hn::StoreU(sum, d32, out + 4 * p);
  }
#endif
}

// Divides by 2^shift, rounding halves to even. With shift 2, 6 (1.5) has quotient 1 and remainder
// 2, and 2 + 1 + 1 = 4 carries one, giving 2; 10 (2.5) has quotient 2, and 2 + 1 + 0 = 3 carries
// nothing, also giving 2. The shift has to be 1 to 15: the constant for half uses shift - 1, and a
// 16-bit lane cannot be shifted by 16.
void HalveToBytesImpl(const std::uint16_t* sum, int shift, std::uint8_t* out, std::size_t count) {
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const hn::RebindToSigned<decltype(d16)> di16;
  const std::size_t lanes = hn::Lanes(d16);
  const auto bits = static_cast<unsigned>(shift);
  const auto belowHalf = static_cast<std::uint16_t>((1U << (bits - 1U)) - 1U);
  const auto below = static_cast<std::uint16_t>((1U << bits) - 1U);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    const auto x = hn::LoadU(d16, sum + i);
    // x / 2^shift to nearest, halves to even (a half carries only onto an odd quotient), the
    // carry found from the remainder so that nothing leaves 16 bits.
    const auto quotient = hn::ShiftRightSame(x, shift);
    const auto remainder = hn::And(x, hn::Set(d16, below));
    const auto odd = hn::And(quotient, hn::Set(d16, 1));
    const auto carry =
        hn::ShiftRightSame(hn::Add(hn::Add(remainder, hn::Set(d16, belowHalf)), odd), shift);
    const auto rounded = hn::Add(quotient, carry);
    // From shift 2 upward the rounded value is at most 16384, so it stays positive when viewed as
    // signed, and DemoteTo caps it at 255 like the min in the plain loop.
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, rounded)), d8, out + i);
  }
  for (; i < count; ++i) {
    const unsigned x = sum[i];
    const unsigned rounded = (x >> bits) + (((x & below) + belowHalf + ((x >> bits) & 1U)) >> bits);
    out[i] = static_cast<std::uint8_t>(std::min(rounded, 255U));
  }
}

// The nearest whole to x / 16, halves to even.
inline unsigned SixteenthsToByte(unsigned x) {
  // Adding 7, and one more for an odd quotient, lets a remainder of 8 carry just when the quotient
  // is odd: 24 (1.5) gives 2, and so does 40 (2.5).
  const unsigned quotient = x >> 4U;
  return quotient + (((x & 15U) + 7U + (quotient & 1U)) >> 4U);
}

#if HWY_TARGET != HWY_SCALAR
// SixteenthsToByte on every lane, stored as bytes at out.
template <class D16, class V>
void StoreSixteenthsAsBytes(D16 d16, V x, std::uint8_t* out) {
  const hn::RebindToSigned<D16> di16;
  const hn::Rebind<std::uint8_t, D16> d8;
  const auto quotient = hn::ShiftRight<4>(x);
  const auto carry = hn::ShiftRight<4>(hn::Add(
      hn::Add(hn::And(x, hn::Set(d16, 15)), hn::Set(d16, 7)), hn::And(quotient, hn::Set(d16, 1))));
  // A 16-bit x gives at most 4096 here, so the signed view stays positive and the narrowing limits
  // larger results to 255.
  hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, hn::Add(quotient, carry))), d8, out);
}
#endif

// The glow step in 16-bit integers, with glow in sixteenths of a byte step and factor in 4096ths.
// For picture 100, glow 400 and factor 2048 (0.5), lit is 200; 1600 + 200 = 1800 sixteenths is
// 112.5, which rounds to 112 if alpha allows. Eight times the glow has to fit a signed 16-bit
// lane, so glow may reach 4095, enough for a full 255 * 16 = 4080.
void GlowInSixteenthsImpl(const std::uint8_t* main, const std::uint16_t* glow, std::int16_t factor,
                          std::uint8_t* out, std::size_t count) {
  std::size_t i = 0;
  // Lanes in 128-bit blocks of two pixels each; a single lane runs the plain loop.
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::RebindToSigned<decltype(d16)> di16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const hn::Repartition<std::uint8_t, decltype(d16)> bytes;
  const std::size_t lanes = hn::Lanes(d16);
  if (lanes % 8 == 0) {
    // Each lane's pixel alpha: the bytes of channel 3 of its pixel, within its block.
    std::vector<std::uint8_t> pattern(hn::Lanes(bytes));
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      // Bytes 0 to 7 of a block pick bytes 6 and 7 in turn, and bytes 8 to 15 pick 14 and 15. The
      // k % 2 keeps the two bytes of each alpha in order, and TableLookupBytes looks up within its
      // own 128-bit block, so indices restart there.
      pattern[k] = static_cast<std::uint8_t>((k % 16) / 8 * 8 + 6 + k % 2);
    }
    const auto alphaBytes = hn::LoadU(bytes, pattern.data());
    const auto isAlpha = hn::Eq(hn::And(hn::Iota(d16, 0), hn::Set(d16, 3)), hn::Set(d16, 3));
    const auto k = hn::Set(di16, factor);
    for (; i + lanes <= count; i += lanes) {
      const auto picture = hn::ShiftLeft<4>(hn::PromoteTo(d16, hn::LoadU(d8, main + i)));
      // glow × intensity in sixteenths: (8 glow × 4096 intensity) / 32768, rounded.
      const auto lit = hn::BitCast(
          d16,
          hn::MulFixedPoint15(hn::BitCast(di16, hn::ShiftLeft<3>(hn::LoadU(d16, glow + i))), k));
      const auto alpha =
          hn::BitCast(d16, hn::TableLookupBytes(hn::BitCast(bytes, picture), alphaBytes));
      // The alpha lanes keep picture, a byte times 16, which comes back from the rounding
      // unchanged.
      StoreSixteenthsAsBytes(
          d16, hn::IfThenElse(isAlpha, picture, hn::Min(hn::Add(picture, lit), alpha)), out + i);
    }
  }
#endif
  for (; i + 4 <= count; i += 4) {
    const unsigned alpha = unsigned{main[i + 3]} << 4U;
    for (std::size_t c = 0; c < 3; ++c) {
      // The same fixed-point product as MulFixedPoint15: adding 16384, half of 32768, before the
      // shift rounds to nearest. It is computed in 32 bits, so the product itself cannot overflow
      // for glow in the stated range.
      const auto lit =
          static_cast<unsigned>((8 * std::int32_t{glow[i + c]} * factor + 16384) >> 15);
      const unsigned x = std::min((unsigned{main[i + c]} << 4U) + lit, alpha);
      out[i + c] = static_cast<std::uint8_t>(SixteenthsToByte(x));
    }
    out[i + 3] = main[i + 3];
  }
}

// Divides by 3 * 2^shift, halves to even, for sums whose weights total three times a power of two.
// With shift 1 the divisor is 6: 9 (1.5) has quotient 1 and remainder 3, and 3 + 2 + 1 = 6 exceeds
// 5, giving 2; 15 (2.5) has quotient 2, and 3 + 2 + 0 = 5 does not, giving 2 as well. Shifts of 1
// to 13 keep the intermediate sums within 16 bits.
void ThirdsToBytesImpl(const std::uint16_t* sum, int shift, std::uint8_t* out, std::size_t count) {
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const hn::RebindToSigned<decltype(d16)> di16;
  const std::size_t lanes = hn::Lanes(d16);
  const auto bits = static_cast<unsigned>(shift);
  const auto divisor = static_cast<std::uint16_t>(3U << bits);
  // A remainder this far above a half of the divisor rounds up; a half itself rounds to even.
  const auto belowHalf = static_cast<std::uint16_t>((3U << (bits - 1U)) - 1U);
  std::size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    const auto x = hn::LoadU(d16, sum + i);
    // floor(x / 2^shift / 3) as the high half of × 21846 (exact below 2^16 / 3 × 3).
    const auto quotient = hn::MulHigh(hn::ShiftRightSame(x, shift), hn::Set(d16, 21846));
    // Taken from the full x, not the shifted one, so the bits dropped by the shift still count
    // towards the rounding.
    const auto remainder = hn::Sub(x, hn::Mul(quotient, hn::Set(d16, divisor)));
    const auto odd = hn::And(quotient, hn::Set(d16, 1));
    const auto up = hn::Gt(hn::Add(hn::Add(remainder, hn::Set(d16, belowHalf)), odd),
                           hn::Set(d16, static_cast<std::uint16_t>(divisor - 1)));
    // A true mask lane has all bits set, which is minus one, so subtracting it adds one where the
    // value rounds up.
    const auto rounded = hn::Sub(quotient, hn::VecFromMask(d16, up));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, rounded)), d8, out + i);
  }
  for (; i < count; ++i) {
    const unsigned x = sum[i];
    const unsigned quotient = x / divisor;
    const unsigned remainder = x - quotient * divisor;
    const unsigned rounded =
        quotient + (remainder + belowHalf + (quotient & 1U) > divisor - 1U ? 1U : 0U);
    out[i] = static_cast<std::uint8_t>(std::min(rounded, 255U));
  }
}

// BrightSums in 16-bit integers, with the sums in sixteenths and factor the threshold in 4096ths.
// For 1600, 960, 480, 3200 and factor 1024 (0.25) the cut is 800; the colours left are 800, 160
// and 0, stored as 50, 10, 0 with alpha 50. As in the glow step, an alpha sum may be at most 4095
// before eight times it leaves the signed range.
void BrightInSixteenthsImpl(const std::uint16_t* sum, std::int16_t factor, std::uint8_t* out,
                            std::size_t count) {
  std::size_t i = 0;
  // Lanes in 128-bit blocks of two pixels each; a single lane runs the plain loop.
#if HWY_TARGET != HWY_SCALAR
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::RebindToSigned<decltype(d16)> di16;
  const hn::Repartition<std::uint8_t, decltype(d16)> bytes;
  const std::size_t lanes = hn::Lanes(d16);
  if (lanes % 8 == 0) {
    // Within each block, byte patterns that pick each pixel's alpha, swap neighbouring channels
    // and swap a pixel's halves.
    std::vector<std::uint8_t> alphaPattern(hn::Lanes(bytes));
    std::vector<std::uint8_t> pairPattern(hn::Lanes(bytes));
    std::vector<std::uint8_t> halfPattern(hn::Lanes(bytes));
    for (std::size_t k = 0; k < alphaPattern.size(); ++k) {
      const std::size_t inBlock = k % 16;
      alphaPattern[k] = static_cast<std::uint8_t>(inBlock / 8 * 8 + 6 + k % 2);
      // Flipping bit 1 of a byte index moves it to the neighbouring 16-bit channel, and flipping
      // bit 2 moves it to the other half of the 8-byte pixel. Together they play the part of the
      // two shuffles in BrightSums.
      pairPattern[k] = static_cast<std::uint8_t>(inBlock ^ 2U);
      halfPattern[k] = static_cast<std::uint8_t>(inBlock ^ 4U);
    }
    const auto alphaBytes = hn::LoadU(bytes, alphaPattern.data());
    const auto pairBytes = hn::LoadU(bytes, pairPattern.data());
    const auto halfBytes = hn::LoadU(bytes, halfPattern.data());
    const auto isAlpha = hn::Eq(hn::And(hn::Iota(d16, 0), hn::Set(d16, 3)), hn::Set(d16, 3));
    const auto k = hn::Set(di16, factor);
    const auto pick = [&](auto v, auto pattern) {
      return hn::BitCast(d16, hn::TableLookupBytes(hn::BitCast(bytes, v), pattern));
    };
    for (; i + lanes <= count; i += lanes) {
      const auto x = hn::LoadU(d16, sum + i);
      // threshold × alpha in sixteenths: (8 alpha × 4096 threshold) / 32768, rounded.
      const auto cut = hn::BitCast(
          d16, hn::MulFixedPoint15(hn::BitCast(di16, hn::ShiftLeft<3>(pick(x, alphaBytes))), k));
      // The saturating subtraction stops at zero; a plain one on unsigned lanes would wrap a dark
      // colour round to a very bright one.
      const auto colour = hn::IfThenZeroElse(isAlpha, hn::SaturatedSub(x, cut));
      const auto pairs = hn::Max(colour, pick(colour, pairBytes));
      const auto strongest = hn::Max(pairs, pick(pairs, halfBytes));
      StoreSixteenthsAsBytes(d16, hn::IfThenElse(isAlpha, strongest, colour), out + i);
    }
  }
#endif
  for (; i + 4 <= count; i += 4) {
    const auto cut = static_cast<unsigned>((8 * std::int32_t{sum[i + 3]} * factor + 16384) >> 15);
    unsigned strongest = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      // Tests before subtracting for the same reason as the saturating form: the operands are
      // unsigned.
      const unsigned above = sum[i + c] > cut ? sum[i + c] - cut : 0U;
      strongest = std::max(strongest, above);
      out[i + c] = static_cast<std::uint8_t>(SixteenthsToByte(above));
    }
    // The maximum is taken before rounding, but rounding preserves order, so alpha still equals
    // the largest colour byte written.
    out[i + 3] = static_cast<std::uint8_t>(SixteenthsToByte(strongest));
  }
}

}  // namespace effects::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace effects {

// Each export defines a table of pointers to that kernel's variants. It needs the enclosing
// namespace of the target namespaces and must come before the dispatch that uses it. HWY_ONCE
// keeps these tables and the public functions from being defined again on each pass over the file.
HWY_EXPORT(WeightedRowSumImpl);
HWY_EXPORT(ByteRowSumImpl);
HWY_EXPORT(AddRowsImpl);
HWY_EXPORT(WideRowSumImpl);
HWY_EXPORT(ScaleWideImpl);
HWY_EXPORT(ScaleNarrowImpl);
HWY_EXPORT(BrightWideImpl);
HWY_EXPORT(BrightNarrowImpl);
HWY_EXPORT(GlowWideImpl);
HWY_EXPORT(GlowNarrowImpl);
HWY_EXPORT(InterleavePixelsImpl);
HWY_EXPORT(HalveToBytesImpl);
HWY_EXPORT(ThirdsToBytesImpl);
HWY_EXPORT(GlowInSixteenthsImpl);
HWY_EXPORT(BrightInSixteenthsImpl);
HWY_EXPORT(SplitPixelsImpl);
HWY_EXPORT(NarrowRowSumImpl);
HWY_EXPORT(GatherRowSumImpl);

// The overloads of WeightedRowSum differ in more than type: this one keeps floats, the byte one
// rounds back to bytes, and the 16-bit one returns unscaled 32-bit sums.
void WeightedRowSum(const std::vector<std::pair<const float*, float>>& rows, float* out,
                    std::size_t count) {
  HWY_DYNAMIC_DISPATCH(WeightedRowSumImpl)(rows, out, count);
}

// A weight of exactly one does not fit 16 bits, but 65535 serves for a single row: 255 becomes
// 65279, plus 128 is 65407, and the shift by 8 gives 255 again.
void WeightedRowSum(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
                    std::uint8_t* out, std::size_t count) {
  HWY_DYNAMIC_DISPATCH(ByteRowSumImpl)(rows, out, count);
}

void AddRows(const std::vector<std::pair<const std::uint8_t*, std::uint16_t>>& rows,
             std::uint16_t* out, std::size_t count) {
  HWY_DYNAMIC_DISPATCH(AddRowsImpl)(rows, out, count);
}

void WeightedRowSum(const std::vector<std::pair<const std::uint16_t*, std::uint32_t>>& rows,
                    std::uint32_t* out, std::size_t count) {
  HWY_DYNAMIC_DISPATCH(WideRowSumImpl)(rows, out, count);
}

// count is in channels here, as in the other functions that do not name pairs or pixels.
void ScaleToBytes(const std::uint32_t* sum, const std::array<float, 4>& scale, std::uint8_t* out,
                  std::size_t count) {
  HWY_DYNAMIC_DISPATCH(ScaleWideImpl)(sum, scale, out, count);
}

void ScaleToBytes(const std::uint16_t* sum, const std::array<float, 4>& scale, std::uint8_t* out,
                  std::size_t count) {
  HWY_DYNAMIC_DISPATCH(ScaleNarrowImpl)(sum, scale, out, count);
}

void BrightToBytes(const std::uint32_t* sum, float unit, float threshold, std::uint8_t* out,
                   std::size_t count) {
  HWY_DYNAMIC_DISPATCH(BrightWideImpl)(sum, unit, threshold, out, count);
}

void BrightToBytes(const std::uint16_t* sum, float unit, float threshold, std::uint8_t* out,
                   std::size_t count) {
  HWY_DYNAMIC_DISPATCH(BrightNarrowImpl)(sum, unit, threshold, out, count);
}

void AddGlow(const std::uint8_t* main, const std::uint32_t* glow, float scale, std::uint8_t* out,
             std::size_t count) {
  HWY_DYNAMIC_DISPATCH(GlowWideImpl)(main, glow, scale, out, count);
}

void AddGlow(const std::uint8_t* main, const std::uint16_t* glow, float scale, std::uint8_t* out,
             std::size_t count) {
  HWY_DYNAMIC_DISPATCH(GlowNarrowImpl)(main, glow, scale, out, count);
}

void InterleavePixels(const std::uint16_t* even, const std::uint16_t* odd, std::size_t pairs,
                      std::uint16_t* out) {
  HWY_DYNAMIC_DISPATCH(InterleavePixelsImpl)(even, odd, pairs, out);
}

void SplitPixels(const std::uint16_t* row, std::size_t pairs, std::uint16_t* even,
                 std::uint16_t* odd) {
  HWY_DYNAMIC_DISPATCH(SplitPixelsImpl)(row, pairs, even, odd);
}

void NarrowRowSum(const std::vector<std::pair<const std::uint16_t*, std::uint16_t>>& rows,
                  std::uint16_t* out, std::size_t count) {
  HWY_DYNAMIC_DISPATCH(NarrowRowSumImpl)(rows, out, count);
}

void GatherRowSum(const std::uint16_t* const* rows, const GatherTap* taps, std::size_t tapsPerPixel,
                  std::size_t pixels, std::uint32_t* out) {
  HWY_DYNAMIC_DISPATCH(GatherRowSumImpl)(rows, taps, tapsPerPixel, pixels, out);
}

void HalveToBytes(const std::uint16_t* sum, int shift, std::uint8_t* out, std::size_t count) {
  HWY_DYNAMIC_DISPATCH(HalveToBytesImpl)(sum, shift, out, count);
}

void AddGlowInSixteenths(const std::uint8_t* main, const std::uint16_t* glow, float intensity,
                         std::uint8_t* out, std::size_t count) {
  // Rounded to the nearest 4096th, so 0.8 becomes 3277. The factor is a signed 16-bit number and 8
  // * 4096 = 32768 is one too many for it, so intensity has to stay below 8.
  HWY_DYNAMIC_DISPATCH(GlowInSixteenthsImpl)
  (main, glow, static_cast<std::int16_t>(std::lround(intensity * 4096.0F)), out, count);
}

void ThirdsToBytes(const std::uint16_t* sum, int shift, std::uint8_t* out, std::size_t count) {
  HWY_DYNAMIC_DISPATCH(ThirdsToBytesImpl)(sum, shift, out, count);
}

void BrightInSixteenths(const std::uint16_t* sum, float threshold, std::uint8_t* out,
                        std::size_t count) {
  // The threshold uses the same 4096ths and has the same limit; 1.0 becomes 4096, which cuts by
  // the full alpha.
  HWY_DYNAMIC_DISPATCH(BrightInSixteenthsImpl)
  (sum, static_cast<std::int16_t>(std::lround(threshold * 4096.0F)), out, count);
}

}  // namespace effects
#endif
