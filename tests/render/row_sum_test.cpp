/*
 * Checks the row kernels that turn 16-bit and 32-bit channel sums into bytes, and those that add,
 * split and interleave rows. Most tests run two routes to the same result, such as a shift against
 * a float scale or narrow sums against wide ones, and compare them element by element. The others
 * compare a kernel with the same arithmetic written out in plain loops. Rows hold four channels
 * per pixel with alpha last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/row_sum.hpp"

namespace {

// Counts that end in every kind of remainder after whole vectors of any width.
constexpr std::array<std::size_t, 4> kCounts{4, 60, 1020, 4100};

// Fills a row from a linear congruential generator, so the same seed gives the same row on each
// run. Unsigned wraparound is part of the recurrence. The low 8 bits are dropped because they
// repeat with a short period, and the limit itself can occur: 4080 gives values from 0 to 4080.
std::vector<std::uint16_t> Values(std::size_t count, std::uint32_t seed, unsigned limit) {
  std::vector<std::uint16_t> values(count);
  for (auto& v : values) {
    seed = seed * 1664525U + 1013904223U;
    v = static_cast<std::uint16_t>((seed >> 8U) % (limit + 1U));
  }
  return values;
}

TEST(RowSums, TheShiftFinishGivesTheScaledFinishsBytes) {
  for (const int shift : {4, 6, 7, 8}) {
    // Every sum whose byte fits, halves included.
    const std::size_t count = (256U << static_cast<unsigned>(shift)) - 1;
    // Shift 4 gives 4095 sums, 0 to 4094; shift 8 gives 65535, so the largest index still fits in
    // 16 bits.
    std::vector<std::uint16_t> sums(count);
    for (std::size_t i = 0; i < count; ++i) sums[i] = static_cast<std::uint16_t>(i);
    const float scale = 1.0F / static_cast<float>(1U << static_cast<unsigned>(shift));
    std::vector<std::uint8_t> shifted(count);
    std::vector<std::uint8_t> scaled(count);
    effects::HalveToBytes(sums.data(), shift, shifted.data(), count);
    effects::ScaleToBytes(sums.data(), {scale, scale, scale, scale}, scaled.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(shifted[i], scaled[i]) << i << " >> " << shift;
    }
    // Halves go to the even byte.
    EXPECT_EQ(
        shifted[(2U << static_cast<unsigned>(shift)) + (1U << static_cast<unsigned>(shift - 1))],
        2);
    // At shift 4 the two indexes are 40 and 56: 40 / 16 = 2.5 goes down to 2, while 56 / 16 = 3.5
    // goes up to 4. Rounding halves upward would fail the first check, and truncating would fail
    // the second.
    EXPECT_EQ(
        shifted[(3U << static_cast<unsigned>(shift)) + (1U << static_cast<unsigned>(shift - 1))],
        4);
  }
}

TEST(RowSums, TheThirdsFinishGivesTheScaledFinishsBytes) {
  for (const int shift : {4, 6, 8}) {
    const std::size_t count =
        std::min<std::size_t>((3U * 256U << static_cast<unsigned>(shift)) - 1, 65536);
    // Shift 4 gives 12287 sums. Shift 8 would give 196607, more than 16 bits can hold, so the
    // count is capped at 65536, which covers each possible input.
    std::vector<std::uint16_t> sums(count);
    for (std::size_t i = 0; i < count; ++i) sums[i] = static_cast<std::uint16_t>(i);
    // Unlike a power of two, 1/48 has no exact float, so this compares integer division with a
    // rounded scale.
    const float scale = 1.0F / static_cast<float>(3U << static_cast<unsigned>(shift));
    std::vector<std::uint8_t> divided(count);
    std::vector<std::uint8_t> scaled(count);
    effects::ThirdsToBytes(sums.data(), shift, divided.data(), count);
    effects::ScaleToBytes(sums.data(), {scale, scale, scale, scale}, scaled.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(divided[i], scaled[i]) << i << " / 3 >> " << shift;
    }
  }
}

// 16-bit sums are the 32-bit ones / 4096: every finish gives the same bytes from either.
TEST(RowSums, NarrowAndWideSumsFinishAlike) {
  for (const std::size_t count : kCounts) {
    // 4080 is 255 x 16. Shifted left by 12 it becomes 255 x 65536, which the unit scale brings
    // back to 255; that is below 2^24, so a float holds the wide sum exactly.
    const auto narrow = Values(count, static_cast<std::uint32_t>(count), 4080);
    std::vector<std::uint32_t> wide(count);
    std::transform(narrow.begin(), narrow.end(), wide.begin(),
                   [](std::uint16_t v) { return std::uint32_t{v} << 12U; });
    const auto main = Values(count, 7, 255);
    std::vector<std::uint8_t> mainBytes(main.begin(), main.end());
    const float unit = 1.0F / 65536.0F;
    std::vector<std::uint8_t> a(count);
    std::vector<std::uint8_t> b(count);
    effects::ScaleToBytes(wide.data(), {unit, unit * 0.5F, unit * 0.9F, unit}, a.data(), count);
    // The 4096 moves from the sum into the scale. As a power of two it adds no rounding, which is
    // why the bytes can be compared for equality. The scales differ between channels, so one
    // applied to the wrong channel would show.
    effects::ScaleToBytes(narrow.data(),
                          {unit * 4096, unit * 2048, unit * 0.9F * 4096, unit * 4096}, b.data(),
                          count);
    EXPECT_EQ(a, b) << "scaled, " << count;
    effects::BrightToBytes(wide.data(), unit, 0.4F, a.data(), count);
    effects::BrightToBytes(narrow.data(), unit * 4096, 0.4F, b.data(), count);
    EXPECT_EQ(a, b) << "bright, " << count;
    effects::AddGlow(mainBytes.data(), wide.data(), unit * 0.7F, a.data(), count);
    effects::AddGlow(mainBytes.data(), narrow.data(), unit * 0.7F * 4096, b.data(), count);
    EXPECT_EQ(a, b) << "glow, " << count;
  }
}

// The vector bodies and their remainders agree with the arithmetic written out per pixel.
TEST(RowSums, BrightAndGlowFollowTheirPixels) {
  for (const std::size_t count : kCounts) {
    const auto sums = Values(count, 3, 4080);
    const auto main = Values(count, 11, 255);
    std::vector<std::uint8_t> mainBytes(main.begin(), main.end());
    std::vector<std::uint8_t> bright(count);
    std::vector<std::uint8_t> glow(count);
    effects::BrightToBytes(sums.data(), 1.0F / 16, 0.5F, bright.data(), count);
    // 0.25 / 16 is 1/64, the divisor used for the glow in the loop below.
    effects::AddGlow(mainBytes.data(), sums.data(), 0.25F / 16, glow.data(), count);
    std::vector<std::uint8_t> integerBright(count);
    effects::BrightInSixteenths(sums.data(), 0.5F, integerBright.data(), count);
    std::vector<std::uint8_t> integerGlow(count);
    effects::AddGlowInSixteenths(mainBytes.data(), sums.data(), 0.25F, integerGlow.data(), count);
    for (std::size_t p = 0; p < count; p += 4) {
      const float alpha = static_cast<float>(sums[p + 3]) / 16.0F;
      float strongest = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        // The threshold is taken relative to alpha. With alpha 200 and threshold 0.5, a channel at
        // 150 keeps 50, and one at 100 or less becomes 0.
        const float above = std::max(static_cast<float>(sums[p + c]) / 16.0F - 0.5F * alpha, 0.0F);
        strongest = std::max(strongest, above);
        ASSERT_NEAR(bright[p + c], above, 0.5) << p + c;
        // The threshold × alpha rounded to a sixteenth first.
        ASSERT_NEAR(integerBright[p + c], above, 0.5 + 1.0 / 32) << p + c;
        // The sum is capped at the main picture's alpha, so no colour exceeds it: 100 plus a glow
        // of 10 under alpha 105 gives 105.
        const float added =
            std::min(static_cast<float>(mainBytes[p + c]) + static_cast<float>(sums[p + c]) / 64.0F,
                     static_cast<float>(mainBytes[p + 3]));
        ASSERT_NEAR(glow[p + c], added, 0.5) << p + c;
        // The glow rounded to a sixteenth first.
        ASSERT_NEAR(integerGlow[p + c], added, 0.5 + 1.0 / 32) << p + c;
      }
      // The bright row's alpha is the strongest of its three colours, not the source alpha.
      ASSERT_NEAR(bright[p + 3], strongest, 0.5) << p + 3;
      ASSERT_NEAR(integerBright[p + 3], strongest, 0.5 + 1.0 / 32) << p + 3;
      ASSERT_EQ(glow[p + 3], mainBytes[p + 3]) << p + 3;
      ASSERT_EQ(integerGlow[p + 3], mainBytes[p + 3]) << p + 3;
    }
  }
}

TEST(RowSums, NarrowSumsAreTheWideOnes) {
  for (const std::size_t count : kCounts) {
    const auto a = Values(count, 5, 1020);
    const auto b = Values(count, 9, 1020);
    std::vector<std::uint16_t> narrow(count);
    std::vector<std::uint32_t> wide(count);
    // The weights add up to 32, so the largest sum is 32 x 1020 = 32640 and fits in 16 bits.
    // Larger weights or inputs could make the narrow row wrap and differ from the wide one.
    effects::NarrowRowSum({{a.data(), 12}, {b.data(), 20}}, narrow.data(), count);
    effects::WeightedRowSum({{a.data(), 12U}, {b.data(), 20U}}, wide.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(narrow[i], wide[i]) << i;
      ASSERT_EQ(wide[i], 12U * a[i] + 20U * b[i]) << i;
    }
  }
}

TEST(RowSums, PixelsSplitAndInterleaveBack) {
  for (const std::size_t count : kCounts) {
    const auto row = Values(2 * count, 13, 65535);  // 2 × count / 4 pixel pairs
    const std::size_t pairs = count / 4;
    std::vector<std::uint16_t> even(4 * pairs);
    std::vector<std::uint16_t> odd(4 * pairs);
    effects::SplitPixels(row.data(), pairs, even.data(), odd.data());
    for (std::size_t p = 0; p < pairs; ++p) {
      for (std::size_t c = 0; c < 4; ++c) {
        // Each pair is eight values: the first four go to the even row, the last four to the odd
        // one.
        ASSERT_EQ(even[4 * p + c], row[8 * p + c]);
        ASSERT_EQ(odd[4 * p + c], row[8 * p + 4 + c]);
      }
    }
    std::vector<std::uint16_t> back(8 * pairs);
    effects::InterleavePixels(even.data(), odd.data(), pairs, back.data());
    // The counts are multiples of 4, so 8 x pairs equals the row's full length and no tail goes
    // unchecked.
    EXPECT_TRUE(std::equal(back.begin(), back.end(), row.begin())) << count;
  }
}

}  // namespace
