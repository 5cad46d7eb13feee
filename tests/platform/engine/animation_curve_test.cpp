/*
 * Checks curve evaluation against values worked out by hand: at the keys, outside them and between
 * them, where a cubic Hermite blend applies. Further tests cover key insertion and times that are
 * NaN or infinite, which are refused for keys but allowed when evaluating.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/animation_curve.hpp"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, HitsEveryKeyAndClampsOutsideTheKeys) {
  // A key is given as time, value, incoming tangent and outgoing tangent.
  AnimationCurve curve({Keyframe{0, 1, 0, 2}, Keyframe{0.5F, 3, -1, 4}, Keyframe{1, 0, 5, 0}});
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5F), 3);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(-2), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(7), 0);
}

TEST(AnimationCurve, HermiteBetweenKeys) {
  struct Case {
    Keyframe a, b;
    float t, expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, {1, 1, 1, 0}, 0.25F, 0.25F},             // linear tangents give a line
      {{0, 0, 0, 0}, {1, 1, 0, 0}, 0.5F, 0.5F},               // flat tangents, symmetric midpoint
      {{0, 0, 0, 0}, {1, 1, 0, 0}, 0.25F, 0.15625F},          // 3s^2 - 2s^3
      {{0, 0, 0, 4}, {2, 0, 0, 0}, 1.0F, 4.0F * 2 * 0.125F},  // h10 * dt * m0 at s = 0.5
  };
  // With s the fraction of the way between the keys, the third case is 3 * 0.0625 - 2 * 0.015625 =
  // 0.15625. The fourth has s = 0.5 over a span of 2, so its tangent of 4 counts as 8 and gives 8
  // * 0.125 = 1.
  for (const auto& c : cases) {
    AnimationCurve curve({c.a, c.b});
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5F) << "t = " << c.t;
  }
}

TEST(AnimationCurve, LinearAndKeyOrdering) {
  auto line = AnimationCurve::Linear(0, 2, 4, 10);
  // The slope is (10 - 2) / 4 = 2, so time 1 gives 2 + 2 = 4 and time 3 gives 2 + 6 = 8.
  EXPECT_FLOAT_EQ(line.Evaluate(1), 4);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 8);

  AnimationCurve curve;
  EXPECT_FLOAT_EQ(curve.Evaluate(0.3F), 0);
  // AddKey returns the index where the key landed: time 0 sorts before time 1 and so gets 0 as
  // well. A time already taken gives -1 and keeps the old value, 5.
  EXPECT_EQ(curve.AddKey(1, 5), 0);
  EXPECT_EQ(curve.AddKey(0, 1), 0);
  EXPECT_EQ(curve.AddKey(1, 9), -1);
  EXPECT_EQ(curve.length(), 2);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 5);
}

TEST(AnimationCurve, KeyTimesThatAreNotFiniteAreRefusedEverywhere) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const float bad : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    AnimationCurve curve;
    curve.AddKey(0, 1);
    EXPECT_THROW(curve.AddKey(bad, 2), std::invalid_argument);
    EXPECT_THROW(curve.AddKey(Keyframe{bad, 2, 0, 0}), std::invalid_argument);
    // A refused key leaves the curve as it was.
    EXPECT_EQ(curve.length(), 1);
    EXPECT_THROW(AnimationCurve::Linear(bad, 0, 1, 1), std::invalid_argument);
    EXPECT_THROW(AnimationCurve::Linear(0, 0, bad, 1), std::invalid_argument);
    EXPECT_THROW(AnimationCurve({Keyframe{0, 0, 0, 0}, Keyframe{bad, 1, 0, 0}}),
                 std::invalid_argument);
  }
}

TEST(AnimationCurve, ANaNTimeEvaluatesToNaNWithoutLeavingTheKeys) {
  const AnimationCurve one({Keyframe{0, 1, 0, 0}});
  const auto line = AnimationCurve::Linear(0, 0, 1, 1);
  // Comparisons with NaN are false, so neither clamping nor a search for the key pair can place
  // it; one key and two keys are both tried.
  EXPECT_TRUE(std::isnan(one.Evaluate(std::nanf(""))));
  EXPECT_TRUE(std::isnan(line.Evaluate(std::nanf(""))));
  EXPECT_FLOAT_EQ(line.Evaluate(std::numeric_limits<float>::infinity()), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(-std::numeric_limits<float>::infinity()), 0);
}

}  // namespace
