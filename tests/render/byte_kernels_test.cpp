/*
 * Holds the 8-bit image kernels to the results of their float counterparts. Both versions get the
 * same pseudo-random picture, the float one after conversion to 0 … 1, and their outputs are
 * compared byte by byte with a tolerance of one step. Each test wraps a pair of overloads in
 * lambdas with a common signature: tints, thresholds and strengths are fixed inside them, while
 * the pictures and one offset come from the table of sizes. The inputs are reproducible because
 * the seeds derive from the sizes or are constants.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "render/effect_kernels.hpp"
#include "render/effect_kernels_bytes.hpp"
#include "render/float_image.hpp"

namespace {

using effects::Bytes;
using effects::FloatImage;
using effects::MutableBytes;

// Any pattern in every channel, alpha included, premultiplied so that colour never exceeds it.
std::vector<std::uint8_t> Noise(int width, int height, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height) * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // A linear congruential step that relies on unsigned wraparound at 32 bits. The top byte is
    // used because the low bits of such a generator repeat after short periods.
    seed = seed * 1664525U + 1013904223U;
    const auto alpha = static_cast<std::uint8_t>(seed >> 24U);
    for (std::size_t c = 0; c < 3; ++c) {
      seed = seed * 1664525U + 1013904223U;
      // Scaling by alpha / 255 and rounding down cannot exceed alpha: 200 with an alpha of 128
      // gives 25600 / 255 = 100.
      bytes[i + c] = static_cast<std::uint8_t>((seed >> 24U) * alpha / 255U);
    }
    bytes[i + 3] = alpha;
  }
  return bytes;
}

// Expects exactly width * height * 4 bytes, in the same channel order as the float image.
FloatImage ToFloats(const std::vector<std::uint8_t>& bytes, int width, int height) {
  FloatImage image(width, height);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    image.rgba[i] = static_cast<float>(bytes[i]) / 255.0F;
  return image;
}

// `offset` reaches the kernel as its last argument. The Gaussian test uses it as the spacing, and
// the box, bright and combine lambdas ignore it.
struct Sizes {
  int inWidth, inHeight, outWidth, outHeight;
  float offset;
};

std::string Name(const Sizes& s) {
  return std::to_string(s.inWidth) + "x" + std::to_string(s.inHeight) + " -> " +
         std::to_string(s.outWidth) + "x" + std::to_string(s.outHeight) + " at " +
         std::to_string(s.offset);
}

using FloatKernel = std::function<void(const FloatImage&, FloatImage&, float)>;
using ByteKernel = std::function<void(Bytes, MutableBytes, float)>;

// Every byte of the 8-bit kernel within one step of the float kernel's result rounded.
void ExpectAgree(const FloatKernel& floats, const ByteKernel& bytes, const Sizes& s) {
  // The seed depends on the sizes alone, so 64x48 -> 32x24 starts from 64 * 31 + 24 = 2008 and
  // gets the same picture at each of its offsets.
  const auto input =
      Noise(s.inWidth, s.inHeight, static_cast<std::uint32_t>(s.inWidth * 31 + s.outHeight));
  FloatImage expected(s.outWidth, s.outHeight);
  floats(ToFloats(input, s.inWidth, s.inHeight), expected, s.offset);
  // Prefilled with 77 so that a byte the kernel fails to write is likely to show up as a mismatch.
  std::vector<std::uint8_t> result(static_cast<std::size_t>(s.outWidth * s.outHeight) * 4, 77);
  bytes({input.data(), s.inWidth, s.inHeight}, {result.data(), s.outWidth, s.outHeight}, s.offset);
  int exact = 0;
  for (std::size_t i = 0; i < result.size(); ++i) {
    // Stays unrounded: for 100.6 both 100 and 101 pass, while 99 and 102 fail. The clamp matches
    // the range a byte can hold, as a float result may leave 0 … 1.
    const float want = std::clamp(expected.rgba[i] * 255.0F, 0.0F, 255.0F);
    ASSERT_NEAR(result[i], want, 1.0) << Name(s) << " channel " << i % 4 << " of pixel " << i / 4;
    // Counts the bytes that are the nearest whole number to the float result.
    exact += std::abs(static_cast<float>(result[i]) - want) <= 0.5F ? 1 : 0;
  }
  // Off by one only where rounding falls the other way, not as a rule.
  EXPECT_GT(exact, static_cast<int>(result.size() * 9 / 10)) << Name(s);
}

// Two-to-one, one-to-one and one-to-two grids (the fast paths), others, edges reached from far
// and near, whole and fractional offsets.
const std::vector<Sizes> kResizes{
    {64, 48, 32, 24, 5},  {64, 48, 32, 24, 1},    {64, 48, 32, 24, 1.3F}, {135, 240, 67, 120, 5},
    {33, 17, 16, 8, 0},   {32, 24, 64, 48, 5},    {32, 24, 64, 48, 2.7F}, {67, 120, 135, 240, 5},
    {40, 30, 40, 30, 5},  {40, 30, 40, 30, 0.6F}, {3, 2, 1, 1, 5},        {1, 1, 2, 2, 5},
    {20, 12, 10, 6, 300}, {10, 6, 20, 12, 150},   {5, 7, 5, 7, 200},
};

TEST(ByteKernels, KawaseAgreesWithTheFloatKernelWithinAStep) {
  // Four different factors, so a kernel that mixes up channels cannot agree by chance of equal
  // tints.
  const engine::Color tint{0.9F, 0.5F, 1.0F, 0.8F};
  // Both kernels run over the whole table, so the downward one is also tried on growing grids and
  // the upward one on shrinking grids.
  for (const Sizes& s : kResizes) {
    ExpectAgree([&](const FloatImage& in, FloatImage& out,
                    float o) { effects::KawaseDown(in, out, o, tint); },
                [&](Bytes in, MutableBytes out, float o) { effects::KawaseDown(in, out, o, tint); },
                s);
    ExpectAgree([&](const FloatImage& in, FloatImage& out,
                    float o) { effects::KawaseUp(in, out, o, tint); },
                [&](Bytes in, MutableBytes out, float o) { effects::KawaseUp(in, out, o, tint); },
                s);
  }
}

TEST(ByteKernels, BoxBrightAndCombineAgreeWithTheFloatKernelsWithinAStep) {
  for (const Sizes& s : kResizes) {
    const engine::Color tint{1, 0.7F, 0.2F, 0.9F};
    ExpectAgree([&](const FloatImage& in, FloatImage& out,
                    float) { effects::BoxDownsample(in, out, tint); },
                [&](Bytes in, MutableBytes out, float) { effects::BoxDownsample(in, out, tint); },
                s);
    ExpectAgree(
        [](const FloatImage& in, FloatImage& out, float) { effects::BrightPass(in, out, 0.3F); },
        [](Bytes in, MutableBytes out, float) { effects::BrightPass(in, out, 0.3F); }, s);
    // The glow is the input, spread over a main picture of the output's size.
    const auto main = Noise(s.outWidth, s.outHeight, 99);
    // Both versions combine the same main picture; the float one converts it first. The byte view
    // only points into `main`, which lives until ExpectAgree has returned.
    ExpectAgree(
        [&](const FloatImage& in, FloatImage& out, float) {
          effects::BloomCombine(ToFloats(main, s.outWidth, s.outHeight), in, out, 0.7F);
        },
        [&](Bytes in, MutableBytes out, float) {
          effects::BloomCombine({main.data(), s.outWidth, s.outHeight}, in, out, 0.7F);
        },
        s);
  }
}

TEST(ByteKernels, GaussianAgreesWithTheFloatKernelWithinAStep) {
  // Spacing runs from 0, where the samples coincide, to 40, which is more than either side of the
  // largest picture, so a single step from any pixel leaves it.
  for (const float spacing : {0.0F, 0.4F, 1.0F, 2.5F, 7.0F, 40.0F}) {
    // The 1x9 and 9x1 pictures give each pass a direction in which there is only one pixel to
    // read.
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{1, 9}, std::pair{9, 1}}) {
      const Sizes s{w, h, w, h, spacing};
      ExpectAgree(
          [](const FloatImage& in, FloatImage& out, float o) {
            effects::GaussianVertical(in, out, o);
          },
          [](Bytes in, MutableBytes out, float o) { effects::GaussianVertical(in, out, o); }, s);
      ExpectAgree(
          [](const FloatImage& in, FloatImage& out, float o) {
            effects::GaussianHorizontal(in, out, o);
          },
          [](Bytes in, MutableBytes out, float o) { effects::GaussianHorizontal(in, out, o); }, s);
    }
  }
}

}  // namespace
