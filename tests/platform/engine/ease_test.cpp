/*
 * Compares engine::Evaluate with values computed apart from it, then sweeps the whole enum for
 * what the curves have in common, and ends with the lookup by name. The table pins the shape of
 * selected curves between their ends. The sweep also covers curves that the table leaves out, such
 * as InOutBounce, but looks only at their ends and at input outside 0 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/engine/ease.hpp"

namespace {

using engine::Ease;

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Expected values worked out by hand from the textbook definitions of each curve.
TEST(Ease, MatchesItsDefinitionAtKnownPoints) {
  const float pi = std::numbers::pi_v<float>;
  // Circ traced: InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and OutCirc at 0.4 is sqrt(1 - 0.6^2)
  // = 0.8. InExpo at 0.5 is 2^(5 - 10) = 1/32.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3F, 0.3F},
      {Ease::InQuad, 0.5F, 0.25F},
      {Ease::OutQuad, 0.5F, 0.75F},
      {Ease::OutQuad, 0.25F, 0.4375F},
      {Ease::InOutQuad, 0.25F, 0.125F},
      {Ease::InOutQuad, 0.75F, 0.875F},
      {Ease::InCubic, 0.5F, 0.125F},
      {Ease::OutCubic, 0.5F, 0.875F},
      {Ease::InOutCubic, 0.25F, 0.0625F},
      {Ease::InQuart, 0.5F, 0.0625F},
      {Ease::OutQuart, 0.5F, 0.9375F},
      {Ease::InQuint, 0.5F, 0.03125F},
      {Ease::OutQuint, 0.5F, 0.96875F},
      {Ease::InSine, 0.5F, 1.0F - std::cos(pi / 4.0F)},
      {Ease::OutSine, 0.5F, std::sin(pi / 4.0F)},
      {Ease::InOutSine, 0.5F, 0.5F},
      {Ease::InExpo, 0.5F, 1.0F / 32.0F},
      {Ease::OutExpo, 0.5F, 1.0F - 1.0F / 32.0F},
      {Ease::InOutExpo, 0.25F, 0.5F / 32.0F},
      {Ease::InCirc, 0.6F, 0.2F},
      {Ease::OutCirc, 0.4F, 0.8F},
      // Back with s = 1.70158: t^2((s + 1)t - s).
      {Ease::InBack, 0.5F, 0.25F * (2.70158F * 0.5F - 1.70158F)},
      {Ease::OutBack, 0.5F, 1.0F + 0.25F * (2.70158F * -0.5F + 1.70158F)},
      // Bounce: the first arc is 7.5625 t^2 up to t = 1/2.75.
      {Ease::OutBounce, 0.2F, 7.5625F * 0.04F},
      {Ease::OutBounce, 1.0F, 1.0F},
      {Ease::InBounce, 0.8F, 1.0F - 7.5625F * 0.04F},
      {Ease::OutElastic, 0.0F, 0.0F},
      {Ease::OutElastic, 1.0F, 1.0F},
      // 2^-10t sin((t - p/4) 2pi/p) + 1 with p = 0.3, at t = 0.3: sin(3pi/2) = -1.
      {Ease::OutElastic, 0.3F, 1.0F - std::pow(2.0F, -3.0F)},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5F)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndClampsOutsideInput) {
  // Relies on the enumerators running without gaps from 0 to InOutBounce; a curve added after that
  // one would be skipped until this bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    EXPECT_NEAR(engine::Evaluate(ease, 0.0F), 0.0F, 1e-5F) << i;
    EXPECT_NEAR(engine::Evaluate(ease, 1.0F), 1.0F, 1e-5F) << i;
    EXPECT_NEAR(engine::Evaluate(ease, -3.0F), 0.0F, 1e-5F) << i;
    // Squaring 1e30 already overflows a float, so the input has to be clamped before any power is
    // taken.
    EXPECT_NEAR(engine::Evaluate(ease, 1e30F), 1.0F, 1e-5F) << i;
    // NaN compares false with both bounds, so it can slip through a clamp. The result must be a
    // number; which one is left open.
    EXPECT_FALSE(std::isnan(engine::Evaluate(ease, std::nanf(""))));
  }
}

TEST(Ease, NamesAsScriptsWriteThem) {
  EXPECT_EQ(engine::EaseFromName("OutQuad"), Ease::OutQuad);
  EXPECT_EQ(engine::EaseFromName("InOutBounce"), Ease::InOutBounce);
  // Names are case-sensitive, and an unknown one gives an empty optional, not the default ease.
  EXPECT_EQ(engine::EaseFromName("outquad"), std::nullopt);
  EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

}  // namespace
