/*
 * Checks the seeded random generator against fixed sequences, then its behaviour at the edges of a
 * range. For each known seed the state after seeding is compared first, then eight results of
 * every kind of draw, each list from a newly seeded generator. A mismatch can thus be placed in
 * the seeding, the step or the conversion to a range. The global generator has to yield the same
 * numbers once it is given the same seed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/random.hpp"

namespace {

using ::testing::ElementsAreArray;
using ::testing::FloatEq;
using ::testing::Pointwise;

// Known answers for the pinned generator, worked out apart from this code from its definition
// (seeding by the multiplier 1812433253, the xorshift128 step, draw mod span, 23-bit fraction).
struct KnownSequence {
  int seed;
  // The first word is the seed, and each next one is the previous times 1812433253 plus 1, modulo
  // 2^32. Seed 1 gives 1812433254 as the second word.
  std::array<std::uint32_t, 4> state;
  std::vector<std::uint32_t> draws;
  // The upper end is excluded, so the span is 13: the first draw for seed 1, 3690984874, leaves 5
  // modulo 13, and -3 + 5 = 2.
  std::vector<int> small;  // Range(-3, 10)
  // The span of 2^32 - 1 does not fit a signed int. For seed 1 the first draw is smaller than the
  // span, so the result is INT32_MIN + 3690984874 = 1543501226.
  std::vector<int> wide;   // Range(INT32_MIN, INT32_MAX)
  // The low 23 bits of the draw divided by 2^23 - 1, so 1.0 itself can occur. For seed 1 that is
  // 8385962 / 8388607, about 0.999685.
  std::vector<float> fraction;
  std::vector<float> interval;  // Range(2.0F, 5.0F)
};

const std::array<KnownSequence, 2> kKnown{{
    {1,
     {1U, 1812433254U, 1900727103U, 3690981084U},
     {3690984874U, 2346916618U, 2899782266U, 2285563962U, 2890667570U, 1071936506U, 712313478U,
      1972475090U},
     {2, 4, 1, 3, 8, 1, 3, -2},
     {1543501226, 199432970, 752298618, 138080314, 743183922, -1075547142, -1435170170, -175008558},
     {0.999684691F, 0.774262786F, 0.680983841F, 0.460456192F, 0.594427407F, 0.784789443F,
      0.914383769F, 0.13735415F},
     {4.99905396F, 4.32278824F, 4.04295158F, 3.38136864F, 3.78328228F, 4.35436821F, 4.74315119F,
      2.41206241F}},
    {20261223,
     {20261223U, 2196927652U, 3398420661U, 3054898282U},
     {515929566U, 260470262U, 3153649363U, 3180060826U, 2700614768U, 2632836188U, 3785277268U,
      66264269U},
     {6, -3, 4, 4, 4, 5, 3, 3},
     {-1631554082, -1887013386, 1006165715, 1032577178, 553131120, 485352540, 1637793620,
      -2081219379},
     {0.503597081F, 0.0504748896F, 0.944300175F, 0.0927918032F, 0.938367963F, 0.858531594F,
      0.240213901F, 0.899316549F},
     {3.5107913F, 2.15142465F, 4.83290052F, 2.27837539F, 4.81510401F, 4.5755949F, 2.72064161F,
      4.69794941F}},
}};

// The first eight results of one kind of draw from a freshly seeded generator.
template <class T>
std::vector<T> FirstEight(int seed, const std::function<T(engine::Xorshift128&)>& draw) {
  // A new generator for every call, so entry i of each list comes from the same raw draw and the
  // lists can be compared with each other.
  engine::Xorshift128 rng(seed);
  std::vector<T> values;
  for (int i = 0; i < 8; ++i) values.push_back(draw(rng));
  return values;
}

class Xorshift128Known : public ::testing::TestWithParam<KnownSequence> {};

TEST_P(Xorshift128Known, SeedsAndDrawsTheKnownSequences) {
  const KnownSequence& known = GetParam();
  EXPECT_EQ(engine::Xorshift128(known.seed).state(), known.state);
  EXPECT_THAT(FirstEight<std::uint32_t>(known.seed, [](auto& rng) { return rng.Next(); }),
              ElementsAreArray(known.draws));
  EXPECT_THAT(FirstEight<int>(known.seed, [](auto& rng) { return rng.Range(-3, 10); }),
              ElementsAreArray(known.small));
  EXPECT_THAT(
      FirstEight<int>(known.seed, [](auto& rng) { return rng.Range(INT32_MIN, INT32_MAX); }),
      ElementsAreArray(known.wide));
  // FloatEq allows a difference of 4 units in the last place, so rounding in the conversion does
  // not fail the test.
  EXPECT_THAT(FirstEight<float>(known.seed, [](auto& rng) { return rng.value(); }),
              Pointwise(FloatEq(), known.fraction));
  EXPECT_THAT(FirstEight<float>(known.seed, [](auto& rng) { return rng.Range(2.0F, 5.0F); }),
              Pointwise(FloatEq(), known.interval));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Xorshift128Known, ::testing::ValuesIn(kKnown),
                         [](const auto& param) {
                           return "Seed" + std::to_string(param.param.seed);
                         });

TEST(Xorshift128, TheGlobalGeneratorFollowsTheSameSequence) {
  // Seeding restarts the shared generator, whatever earlier tests have drawn from it. The seed is
  // that of the second known sequence, hence the index 1 below.
  engine::Random::InitState(20261223);
  std::vector<int> values;
  for (int i = 0; i < 8; ++i) values.push_back(engine::Random::Range(-3, 10));
  EXPECT_THAT(values, ElementsAreArray(kKnown[1].small));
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

// A maximum equal to or below the minimum counts as empty. The unchanged state shows that no draw
// was used up, so such a call does not shift the numbers that follow it.
TEST(Xorshift128, AnEmptyIntegerRangeReturnsMinWithoutDrawing) {
  engine::Xorshift128 a(7);
  const auto before = a.state();
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  EXPECT_EQ(a.state(), before);
}

// Unlike the integer range, the float range includes its upper end, as the fraction can be exactly
// 1.
TEST(Xorshift128, FloatRangeStaysWithinBothEnds) {
  engine::Xorshift128 a(9);
  for (int i = 0; i < 1000; ++i) {
    const float got = a.Range(2.0F, 5.0F);
    EXPECT_GE(got, 2.0F);
    EXPECT_LE(got, 5.0F);
  }
}

}  // namespace
