/*
 * Checks quaternions, transform hierarchies and rotation tweens as scripts see them, by evaluating
 * Lua expressions and comparing the resulting vectors. The fixture keeps a parent and child in an
 * engine and publishes both as globals, and ExpectVector turns an expression into three numbers.
 * Within a test the steps build on one another, since a rotation set by one chunk is still there
 * for the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lua_fixture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/stack.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

constexpr std::array<lua::Runtime::Binder, 6> kBinders{
    &lua::RegisterVector3,   &lua::RegisterQuaternion, &lua::RegisterObject,
    &lua::RegisterComponent, &lua::RegisterTransform,  &lua::RegisterTween};

// `parent` at (10, 0, 0) with its child `child` at (1, 0, 0) in it.
class RotationScriptTest : public LuaFixture {
 protected:
  // Local positions are set after the parenting, so they hold whatever SetParent does to them; the
  // child starts at (11, 0, 0) in the world.
  RotationScriptTest() : LuaFixture(kBinders) {
    auto& parent = engine_.CreateGameObject("Parent").transform();
    auto& child = engine_.CreateGameObject("Child").transform();
    child.SetParent(&parent);
    parent.set_localPosition({10, 0, 0});
    child.set_localPosition({1, 0, 0});
    lua::Table globals = runtime_.Globals();
    globals.Set("parent", lua::ObjectValue(runtime_.state(), &parent));
    globals.Set("child", lua::ObjectValue(runtime_.state(), &child));
  }

  // The expression is evaluated once into a local, then split into components. A failed ASSERT_EQ
  // leaves just this helper, so the calling test goes on.
  void ExpectVector(const std::string& expression, double x, double y, double z) {
    const auto results = Run("local v = " + expression + " return v.x, v.y, v.z");
    ASSERT_EQ(results.size(), 3U) << expression;
    EXPECT_NEAR(results[0].AsNumber(), x, 1e-4) << expression;
    EXPECT_NEAR(results[1].AsNumber(), y, 1e-4) << expression;
    EXPECT_NEAR(results[2].AsNumber(), z, 1e-4) << expression;
  }

  engine::Engine engine_;
};

// In a product the right-hand rotation acts first: in the second row (0, 1, 0) turns about x to
// (0, 0, 1), which the turn about z leaves alone.
TEST_F(RotationScriptTest, QuaternionsComposeTurnVectorsAndCompareAsRotations) {
  const struct {
    const char* expression;
    double x, y, z;
  } cases[] = {
      {"Quaternion.Euler(0, 0, 90) * Vector3(1, 0, 0)", 0, 1, 0},
      {"(Quaternion.Euler(0, 0, 90) * Quaternion.Euler(90, 0, 0)) * Vector3(0, 1, 0)", 0, 0, 1},
      {"Quaternion.AngleAxis(90, Vector3.up) * Vector3.forward", 1, 0, 0},
      {"Quaternion.Inverse(Quaternion.Euler(0, 0, 90)) * Vector3(0, 1, 0)", 1, 0, 0},
      {"Quaternion.LookRotation(Vector3(2, 0, 0)) * Vector3.forward", 1, 0, 0},
      {"Quaternion.Euler(Vector3(30, 45, 60)).eulerAngles", 30, 45, 60},
      {"Quaternion.Slerp(Quaternion.identity, Quaternion.Euler(0, 0, 90), 0.5).eulerAngles", 0, 0,
       45},
  };
  for (const auto& c : cases) ExpectVector(c.expression, c.x, c.y, c.z);

  const auto results = Run(R"(
    local q = Quaternion.Euler(0, 0, 90)
    local copy = q * Quaternion.identity
    copy.w = 0
    return q == Quaternion(0, 0, 0.70710678, 0.70710678), q == Quaternion.identity,
           Quaternion.Angle(Quaternion.identity, q), q.w
  )");
  ASSERT_EQ(results.size(), 4U);
  EXPECT_TRUE(results[0].AsBoolean());
  EXPECT_FALSE(results[1].AsBoolean());
  EXPECT_NEAR(results[2].AsNumber(), 90, 1e-3);
  // The cosine of 45 degrees, unchanged although copy.w was set to 0.
  EXPECT_NEAR(results[3].AsNumber(), 0.7071068, 1e-6);  // the product was a copy
  EXPECT_THAT(ErrorOf("return Quaternion.identity * 'x'"), HasSubstr("Quaternion"));
  EXPECT_THAT(ErrorOf("Quaternion.identity = Quaternion()"), HasSubstr("read-only"));
}

TEST_F(RotationScriptTest, TransformsTurnAndPlaceTheirChildren) {
  Run("parent.localEulerAngles = Vector3(0, 0, 90)");
  // The parent's quarter turn takes the child's offset (1, 0, 0) to (0, 1, 0), and adding the
  // parent's position gives (10, 1, 0).
  ExpectVector("child:TransformPoint(Vector3.zero)", 10, 1, 0);
  ExpectVector("parent:TransformPoint(Vector3(0, 2, 0))", 8, 0, 0);
  ExpectVector("parent:InverseTransformPoint(Vector3(10, 1, 0))", 1, 0, 0);
  ExpectVector("parent.right", 0, 1, 0);
  ExpectVector("parent.up", -1, 0, 0);
  ExpectVector("child.eulerAngles", 0, 0, 90);
  // About the object's own axes by default; about the world's when asked.
  Run("child:Rotate(Vector3(90, 0, 0))");
  // Turning about its own x axis applies before the parent's turn: forward goes to (0, -1, 0),
  // then to (1, 0, 0).
  ExpectVector("child.forward", 1, 0, 0);
  Run("child.localRotation = Quaternion.identity child:Rotate(90, 0, 0, Space.World)");
  // About the world's x axis the new turn comes last, so forward, which the z turn leaves alone,
  // ends at (0, -1, 0).
  ExpectVector("child.forward", 0, -1, 0);
  Run("child.rotation = Quaternion.identity");
  // To stand unrotated in the world the child must undo the parent's 90 degrees, and -90 is
  // reported as 270.
  ExpectVector("child.localEulerAngles", 0, 0, 270);
}

TEST_F(RotationScriptTest, RotationTweensTurnTheShortWayUnlessToldOtherwise) {
  Run(R"(
    parent:DOLocalRotate(Vector3(0, 0, 350), 1)
    child:DOLocalRotate(Vector3(0, 0, 350), 1, "FastBeyond360")
  )");
  engine_.Step(0.5);
  // Halfway with the default out-quad ease is three quarters of the turn: -7.5 against 262.5.
  ExpectVector("parent.localEulerAngles", 0, 0, 352.5);
  // 0.75 of the full 350 degrees, as FastBeyond360 keeps the long way; the parent's target was
  // shortened to -10.
  ExpectVector("child.localEulerAngles", 0, 0, 262.5);
  engine_.Step(0.5);
  // Both end at the same angle although they turned in opposite directions.
  ExpectVector("parent.localEulerAngles", 0, 0, 350);
  ExpectVector("child.localEulerAngles", 0, 0, 350);
  EXPECT_THAT(ErrorOf("parent:DORotate(Vector3.zero, 1, 'Sideways')"), HasSubstr("Sideways"));
}

}  // namespace
