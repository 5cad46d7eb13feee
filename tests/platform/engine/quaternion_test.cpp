/*
 * Checks quaternion and matrix results against values worked out by hand, mostly in tables of a
 * label, a computed value and an expected one. The tables are evaluated first and then compared in
 * a loop through two tolerance helpers, whose failure messages use the stream operators defined
 * here. Together the cases fix the conventions callers depend on: angles in degrees, components in
 * the order x, y, z, w, and Euler turns applied about z, then x, then y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/quaternion.hpp"

namespace engine {
// For readable failures.
inline std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
  // It sits in namespace engine so that argument-dependent lookup finds it when GoogleTest's own
  // templates stream a value.
  return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Vector3& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace engine

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

const float kHalf = std::sqrt(0.5F);  // sin 45 = cos 45

::testing::AssertionResult Near(const Quaternion& got, const Quaternion& expected) {
  // Sums the differences of all four components. q and -q count as different here although they
  // are the same rotation, so an expected value must have the sign the code produces.
  const float off = std::fabs(got.x - expected.x) + std::fabs(got.y - expected.y) +
                    std::fabs(got.z - expected.z) + std::fabs(got.w - expected.w);
  // A NaN component makes the sum NaN, the comparison false and the check a failure, so a NaN
  // result cannot pass unnoticed.
  if (off < 1e-5F) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << ", expected " << expected;
}

::testing::AssertionResult Near(const Vector3& got, const Vector3& expected, float within = 1e-4F) {
  // The tolerance limits the sum over three components, not each one. Callers can widen it, as the
  // angle test does for values in degrees.
  const float off =
      std::fabs(got.x - expected.x) + std::fabs(got.y - expected.y) + std::fabs(got.z - expected.z);
  if (off < within) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << ", expected " << expected;
}

// Each value worked out by hand from half-angle sines and cosines and the product rule.
TEST(Quaternion, BuildsTheRotationsWorkedByHand) {
  // A turn by an angle has the sine of half the angle along its axis and the cosine in w: 60
  // degrees gives sin 30 = 0.5 and cos 30 = sqrt(0.75). Unclamped interpolation by 2 turns 90 into
  // 180 degrees, hence (0, 0, 1, 0). Input without a usable direction or length, such as a zero
  // axis, a zero look direction or a zero or NaN quaternion, must give the identity and not NaN.
  const struct {
    const char* what;
    Quaternion got;
    Quaternion expected;
  } cases[] = {
      {"identity", Quaternion::identity(), {0, 0, 0, 1}},
      {"90 about x", Quaternion::Euler(90, 0, 0), {kHalf, 0, 0, kHalf}},
      {"90 about y", Quaternion::Euler(0, 90, 0), {0, kHalf, 0, kHalf}},
      {"90 about z", Quaternion::Euler(0, 0, 90), {0, 0, kHalf, kHalf}},
      // y after x: (0, s, 0, c)(s, 0, 0, c) = (cs, sc, -ss, cc)
      {"90 about x then 90 about y", Quaternion::Euler(90, 90, 0), {0.5F, 0.5F, -0.5F, 0.5F}},
      {"angle-axis normalises its axis",
       Quaternion::AngleAxis(60, {0, 0, 5}),
       {0, 0, 0.5F, std::sqrt(0.75F)}},
      {"angle-axis about nothing", Quaternion::AngleAxis(60, {0, 0, 0}), {0, 0, 0, 1}},
      {"inverse undoes",
       Quaternion::Inverse(Quaternion::Euler(10, 20, 30)) * Quaternion::Euler(10, 20, 30),
       {0, 0, 0, 1}},
      {"slerp halfway", Quaternion::Slerp({0, 0, 0, 1}, Quaternion::Euler(0, 0, 90), 0.5F),
       Quaternion::Euler(0, 0, 45)},
      {"slerp clamps", Quaternion::Slerp({0, 0, 0, 1}, Quaternion::Euler(0, 0, 90), 2.0F),
       Quaternion::Euler(0, 0, 90)},
      {"slerp unclamped goes on",
       Quaternion::SlerpUnclamped({0, 0, 0, 1}, Quaternion::Euler(0, 0, 90), 2.0F),
       {0, 0, 1, 0}},
      // q and -q are one rotation: the short way from 10 to 350 passes 0.
      {"slerp takes the short way",
       Quaternion::Slerp(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 350), 0.5F),
       {0, 0, 0, 1}},
      {"lerp halfway normalised", Quaternion::Lerp({0, 0, 0, 1}, Quaternion::Euler(0, 0, 90), 0.5F),
       Quaternion::Euler(0, 0, 45)},
      {"look along x", Quaternion::LookRotation({3, 0, 0}), {0, kHalf, 0, kHalf}},
      {"look ahead", Quaternion::LookRotation({0, 0, 1}, {0, 1, 0}), {0, 0, 0, 1}},
      {"look up: +z turned onto +y", Quaternion::LookRotation({0, 1, 0}), {-kHalf, 0, 0, kHalf}},
      {"look at nothing", Quaternion::LookRotation({0, 0, 0}), {0, 0, 0, 1}},
      {"from x to y", Quaternion::FromToRotation({1, 0, 0}, {0, 2, 0}), {0, 0, kHalf, kHalf}},
      {"rotate towards stops at the step",
       Quaternion::RotateTowards({0, 0, 0, 1}, Quaternion::Euler(0, 0, 90), 45),
       Quaternion::Euler(0, 0, 45)},
      {"normalised", Quaternion{0, 0, 2, 2}.normalized(), {0, 0, kHalf, kHalf}},
      {"zero normalises to identity", Quaternion{0, 0, 0, 0}.normalized(), {0, 0, 0, 1}},
      {"not-a-number normalises to identity",
       Quaternion{std::nanf(""), 0, 0, 1}.normalized(),
       {0, 0, 0, 1}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.got, c.expected)) << c.what;
}

// The order of turns shows only where two axes are combined, so those cases use vectors that would
// end elsewhere in the other order. For TRS, (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0)
// and moved to (5, 2, 0); another order of the steps would miss that point.
TEST(Quaternion, TurnsVectorsZFirstThenXThenY) {
  const struct {
    const char* what;
    Vector3 got;
    Vector3 expected;
  } cases[] = {
      {"z: x to y", Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0}},
      {"x: y to z", Quaternion::Euler(90, 0, 0) * Vector3{0, 1, 0}, {0, 0, 1}},
      {"y: z to x", Quaternion::Euler(0, 90, 0) * Vector3{0, 0, 1}, {1, 0, 0}},
      // z takes x to y, then x takes y to z; x first would leave x alone and z take it to y.
      {"z before x", Quaternion::Euler(90, 0, 90) * Vector3{1, 0, 0}, {0, 0, 1}},
      // z takes x to y, y leaves y; y first would take x to -z, then z leave it.
      {"z before y", Quaternion::Euler(0, 90, 90) * Vector3{1, 0, 0}, {0, 1, 0}},
      {"a product turns right one first",
       (Quaternion::Euler(0, 0, 90) * Quaternion::Euler(90, 0, 0)) * Vector3{0, 1, 0},
       {0, 0, 1}},
      {"the matrix turns alike",
       Matrix4x4::Rotate(Quaternion::Euler(90, 0, 90)).MultiplyPoint3x4({1, 0, 0}),
       {0, 0, 1}},
      {"TRS scales, turns, then moves",
       Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 0, 90), {2, 2, 2})
           .MultiplyPoint3x4({1, 0, 0}),
       {5, 2, 0}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(c.got, c.expected)) << c.what;
  // Uneven angles about all three axes have no neat result to write down, so only the length is
  // checked: a rotation must keep it at 7.
  const Vector3 turned = Quaternion::Euler(33, 71, -12) * Vector3{0, 0, 7};
  EXPECT_NEAR(std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z), 7.0F,
              1e-5F);
}

TEST(Quaternion, GivesEulerAnglesBackInZeroTo360) {
  // Several angle triples describe one rotation, and the table fixes which one comes back.
  // Negative angles and full turns are brought into range: -90 becomes 270 and 735 becomes 15. At
  // 90 about x only the difference of y and z matters, so 30 and 20 return as 10 and 0. An x of
  // 100 returns as 180 - 100 = 80 with y and z turned by 180.
  const struct {
    Vector3 in;
    Vector3 out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{0, 0, -90}, {0, 0, 270}},
      {{10, 200, 0}, {10, 200, 0}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, 720 + 15, 0}, {0, 15, 0}},
      // Straight up: y and z turn about one axis, and all of it is given as y.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      // Beyond straight up is the same as the other way round.
      {{100, 0, 0}, {80, 180, 180}},
  };
  for (const auto& c : cases) {
    // Angles are compared as plain numbers, so a result just under 360 would fail against an
    // expected 0 even though the rotation is almost the same.
    EXPECT_TRUE(Near(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3F)) << c.in;
  }
}

TEST(Quaternion, MeasuresAnglesBetweenRotations) {
  EXPECT_NEAR(Quaternion::Angle({0, 0, 0, 1}, Quaternion::Euler(0, 0, 90)), 90.0F, 1e-3F);
  // The shorter way round counts: 10 and 350 are 20 degrees apart, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 350)), 20.0F,
              1e-2F);
  const Quaternion q = Quaternion::Euler(12, 34, 56);
  // Compared exactly, with no tolerance: rounding in the dot product must not turn the same
  // rotation with opposite signs into a tiny angle.
  EXPECT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0F);
  // The dot product of a quaternion with itself is its squared length, so this also shows that
  // Euler returns a unit quaternion.
  EXPECT_NEAR(Quaternion::Dot(q, q), 1.0F, 1e-6F);
}

}  // namespace
