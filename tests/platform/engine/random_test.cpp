#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/random.hpp"

namespace {

TEST(Xorshift128, SeedExpandsByTheFixedMultiplier) {
  engine::Xorshift128 rng(5);
  const auto s = rng.state();
  EXPECT_EQ(s[0], 5U);
  EXPECT_EQ(s[1], 5U * 1812433253U + 1U);
  EXPECT_EQ(s[2], s[1] * 1812433253U + 1U);
  EXPECT_EQ(s[3], s[2] * 1812433253U + 1U);
}

TEST(Xorshift128, DrawIsTheStandardStep) {
  engine::Xorshift128 rng(1);
  auto s = rng.state();
  const std::uint32_t t = s[0] ^ (s[0] << 11U);
  const std::uint32_t expected = s[3] ^ (s[3] >> 19U) ^ t ^ (t >> 8U);
  EXPECT_EQ(rng.Next(), expected);
  EXPECT_EQ(rng.state()[0], s[1]);
  EXPECT_EQ(rng.state()[3], expected);
}

TEST(Xorshift128, SameSeedSameSequenceOtherSeedOtherSequence) {
  auto draw = [](int seed) {
    engine::Xorshift128 rng(seed);
    std::vector<int> values;
    for (int i = 0; i < 32; ++i) values.push_back(rng.Range(0, 1000));
    return values;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
}

TEST(Xorshift128, IntegerRangeIsMinPlusDrawModSpan) {
  engine::Xorshift128 a(7);
  engine::Xorshift128 b(7);
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t draw = b.Next();
    EXPECT_EQ(a.Range(-3, 10), -3 + static_cast<int>(draw % 13U));
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  const auto before = a.state();
  a.Range(4, 4);
  EXPECT_EQ(a.state(), before) << "an empty range returns min without drawing";
}

TEST(Xorshift128, FloatRangeCoversBothEnds) {
  engine::Xorshift128 a(9);
  engine::Xorshift128 b(9);
  for (int i = 0; i < 100; ++i) {
    const float expected = 2.0F + 3.0F * (static_cast<float>(b.Next() & 0x7FFFFFU) / 8388607.0F);
    const float got = a.Range(2.0F, 5.0F);
    EXPECT_FLOAT_EQ(got, expected);
    EXPECT_GE(got, 2.0F);
    EXPECT_LE(got, 5.0F);
  }
}

}  // namespace
