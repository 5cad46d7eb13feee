/*
 * Checks the bound value types (vectors, colours, rectangles, boxes, rays and planes) by running
 * Lua expressions and comparing their numbers with results worked by hand. Rows pair an expression
 * with its expected values, and the fixture's helper runs them; the geometry and colour text tests
 * build their own chunks because they also get booleans back. Rows concentrate on edges: clamping,
 * NaN, integer limits, touching borders and zero lengths. Behaviour that changes a value in place,
 * and the error texts, are checked separately after the tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lua_fixture.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using lua_testing::LuaFixture;
using ::testing::HasSubstr;

// Bound together because the types convert into and take one another, as in Vector4 to Vector3 or
// a Plane from vectors. IntList serves as an argument of the wrong type.
constexpr std::array<lua::Runtime::Binder, 13> kBinders{
    &lua::RegisterVector2,    &lua::RegisterVector3,      &lua::RegisterVector4,
    &lua::RegisterVector2Int, &lua::RegisterVector3Int,   &lua::RegisterColor,
    &lua::RegisterColor32,    &lua::RegisterColorUtility, &lua::RegisterRect,
    &lua::RegisterBounds,     &lua::RegisterRay,          &lua::RegisterPlane,
    &lua::RegisterIntList};

class ValueTypesTest : public LuaFixture {
 protected:
  ValueTypesTest() : LuaFixture(kBinders) {}

  // Each expression must give the listed numbers (a script returning several values).
  struct Case {
    const char* expression;
    // Its length is also the number of results the expression must return.
    std::vector<double> expected;
  };
  // A failed ASSERT leaves this helper and skips the remaining cases, but the calling test carries
  // on after the call.
  void Expect(std::span<const Case> cases) {
    for (const Case& c : cases) {
      // Commas in the expression give several results. A call in last place passes on all it
      // returns, while one before a comma is cut to its first value.
      const auto results = Run(std::string("return ") + c.expression);
      ASSERT_EQ(results.size(), c.expected.size()) << c.expression;
      for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_NEAR(results[i].AsNumber(), c.expected[i], 1e-5) << c.expression << " #" << i;
      }
    }
  }
};

// Worked by hand: 3-4-5 triangles, component-wise products, wrap-around at the integer limit.
TEST_F(ValueTypesTest, VectorsComputeTheirOperatorsAndHelpers) {
  // Components left out are 0, so Vector4(1, 2).w is 0. Integer vectors multiply by component and
  // wrap on addition: 2147483647 + 1 is -2147483648. Conversion from floats does not wrap: 1e30
  // stops at the maximum and NaN becomes 0. The length of (2, 3, 6) is the root of 4 + 9 + 36,
  // which is 7.
  const Case cases[] = {
      {"(Vector4(1, 2, 3, 4) + Vector4.one * 2):ToVector3().z", {5}},
      {"(2 * Vector4(1, 2, 3, 4) - Vector4(0, 0, 0, 8)).w", {0}},
      {"(-Vector4(1, 2, 3, 4) / 2).y", {-1}},
      {"Vector4(0, 3, 0, 4).magnitude, Vector4(0, 3, 0, 4).normalized.w", {5, 0.8}},
      {"Vector4.Dot(Vector4(1, 2, 3, 4), Vector4.one), Vector4.zero.normalized.x", {10, 0}},
      {"Vector4.Lerp(Vector4.zero, Vector4(4, 4, 4, 4), 0.25).x, Vector4(1, 2).w", {1, 0}},
      {"Vector4.Max(Vector4(1, 5, 0, 0), Vector4(3, 2, 0, 0)).y, Vector4.Min(Vector4(1, 5, 0, 0), "
       "Vector4(3, 2, 0, 0)).x",
       {5, 1}},
      {"(Vector2Int(3, 4) * Vector2Int(2, 3)).y, (Vector2Int(3, 4) * 2).x, (3 * Vector2Int(1, "
       "2)).y",
       {12, 6, 6}},
      {"Vector2Int(3, 4).magnitude, Vector2Int(3, 4).sqrMagnitude", {5, 25}},
      {"Vector2Int.Distance(Vector2Int(1, 1), Vector2Int(4, 5)), (-Vector2Int(1, -2)).y", {5, 2}},
      {"(Vector2Int(2147483647, 0) + Vector2Int.one).x", {-2147483648.0}},
      // 2^32 - 1 apart, which a float holds as 2^32; a 32-bit difference would wrap to 1.
      {"Vector2Int.Distance(Vector2Int(-2147483648, 0), Vector2Int(2147483647, 0))",
       {4294967296.0}},
      {"Vector2Int.FloorToInt(Vector2(-0.5, 1.5)).x, Vector2Int.CeilToInt(Vector2(-0.5, 1.5)).y, "
       "Vector2Int.RoundToInt(Vector2(2.5, 3.5)).x",
       {-1, 2, 2}},
      {"Vector2Int.RoundToInt(Vector2(1e30, 0/0)).x, Vector2Int.RoundToInt(Vector2(1e30, 0/0)).y",
       {2147483647, 0}},
      {"(Vector3Int(1, 2, 3) + Vector3Int.one - Vector3Int.up).y, (Vector3Int(1, 2, 3) * "
       "Vector3Int(2, 2, 2)).z",
       {2, 6}},
      {"Vector3Int(2, 3, 6).magnitude, Vector3Int.Max(Vector3Int(1, 9, 0), Vector3Int(4, 2, "
       "0)).x",
       {7, 4}},
      {"Vector3Int(1, 2, 3):ToVector3().z, Vector3Int(1, 2, 3):ToVector2Int().y, "
       "Vector2Int(5, 6):ToVector3Int().z",
       {3, 2, 0}},
  };
  Expect(cases);
  // Clamp changes v itself, so the script compares v afterwards: 5 falls to 3, -5 rises to 0 and 1
  // stays.
  EXPECT_TRUE(Run("local v = Vector3Int(5, -5, 1); v:Clamp(Vector3Int.zero, Vector3Int(3, 3, 3)); "
                  "return v == Vector3Int(3, 0, 1)")
                  .at(0)
                  .AsBoolean());
  EXPECT_EQ(Run("return Vector2Int(1, -2):ToString()").at(0).AsString(), "(1, -2)");
  // A fraction is refused, not cut down to 1.
  EXPECT_THAT(ErrorOf("return Vector2Int(1, 2) * 1.5"), HasSubstr("integer"));
  EXPECT_THAT(ErrorOf("return Vector2Int(1, 2) + Vector3Int(1, 2, 3)"), HasSubstr("Vector2Int"));
  EXPECT_THAT(ErrorOf("Vector4.one = Vector4.zero"), HasSubstr("read-only"));
}

// Colour components may leave the range 0 to 1: LerpUnclamped reaches 2, and so does HSVToRGB when
// its last argument is true. Conversion to Color32 limits them, so 0.5 becomes 127.5 and rounds to
// 128, 2 becomes 255, and -3 and NaN become 0.
TEST_F(ValueTypesTest, ColoursMixConvertAndReadInterfaceTexts) {
  // RGBToHSV returns its three results and takes the trailing zeros as mere placeholders. For
  // (0.5, 0.25, 0.25) the spread 0.25 over the maximum 0.5 gives saturation 0.5. For (1, 0, 0.5)
  // the hue is -0.5 sixths, which wraps to 5.5 sixths, or 11/12. Grey has no spread, so its hue
  // and saturation are 0.
  const Case colours[] = {
      {"(Color(1, 0.5, 0) * Color(0.5, 1, 1, 0.5)).r, (Color(1, 0.5, 0) * Color(0.5, 1, 1, "
       "0.5)).a",
       {0.5, 0.5}},
      {"(2 * Color.gray).g, (Color.white / 4).b, (Color.red + Color.blue).b, (Color.white - "
       "Color.red).r",
       {1, 0.25, 1, 0}},
      {"Color.Lerp(Color.black, Color.white, 2).g, Color.LerpUnclamped(Color.black, Color.white, "
       "2).g",
       {1, 2}},
      {"Color.clear.a, Color.yellow.g, Color(0.2, 0.4, 0.6).a, Color(1, 0, 0).grayscale",
       {0, 0.921568632, 1, 0.299}},
      // Hue in sixths of the circle: 0 red, 1/3 green, 2/3 blue.
      {"Color.HSVToRGB(1/3, 1, 1).g, Color.HSVToRGB(1/3, 1, 1).r, Color.HSVToRGB(0.5, 0.5, 1).r",
       {1, 0, 0.5}},
      {"Color.HSVToRGB(0, 0, 2, false).r, Color.HSVToRGB(0, 0, 2, true).r", {1, 2}},
      {"Color.RGBToHSV(Color(0, 0, 1), 0, 0, 0)", {2.0 / 3, 1, 1}},
      {"Color.RGBToHSV(Color(0.5, 0.25, 0.25), 0, 0, 0)", {0, 0.5, 0.5}},
      {"Color.RGBToHSV(Color(1, 0, 0.5), 0, 0, 0)", {11.0 / 12, 1, 1}},
      {"Color.RGBToHSV(Color.gray, 0, 0, 0)", {0, 0, 0.5}},
      {"Color32(255, 128, 0, 255):ToColor().g, Color32.FromColor(Color(1, 0.5, -3, 0/0)).g, "
       "Color32.FromColor(Color(2, 0, 0, 0/0)).r, Color32.FromColor(Color(0, 0, 0, 0/0)).a",
       {128.0 / 255, 128, 255, 0}},
      {"Color32.Lerp(Color32(0, 0, 0, 0), Color32(200, 100, 0, 255), 0.5).r", {100}},
  };
  Expect(colours);
  // The constructor raises an error for a value that FromColor would limit to 255.
  EXPECT_THAT(ErrorOf("return Color32(256, 0, 0, 0)"), HasSubstr("range"));

  // Interface texts: short and long forms, names, and what must not parse.
  const struct {
    // In the short forms a digit stands for a doubled pair: the 8 in #F80 is hex 88, or 136.
    // Without alpha digits the colour is opaque. Five digits, digits that are not hex, and hex
    // without the # do not parse.
    const char* text;
    bool parses;
    // Not read in rows that fail to parse.
    double r, g, b, a;
  } texts[] = {
      {"#F80", true, 1, 136.0 / 255, 0, 1},
      {"#f808", true, 1, 136.0 / 255, 0, 136.0 / 255},
      {"#00FF0080", true, 0, 1, 0, 128.0 / 255},
      {"#1a2B3c", true, 26.0 / 255, 43.0 / 255, 60.0 / 255, 1},
      {"Teal", true, 0, 128.0 / 255, 128.0 / 255, 1},
      {"#12345", false, 0, 0, 0, 0},
      {"#GG0000", false, 0, 0, 0, 0},
      {"FF0000", false, 0, 0, 0, 0},
      {"#", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const auto& t : texts) {
    // The colour starts at 9, a value no text gives, so the results show whether the call wrote to
    // it. The second call passes no colour and must return nil on failure.
    const auto results = Run(std::string("local c = Color(9, 9, 9, 9) ") +
                             "local ok = ColorUtility.TryParseHtmlString('" + t.text +
                             "', c) return ok, c.r, c.g, c.b, c.a, "
                             "ColorUtility.TryParseHtmlString('" +
                             t.text + "') ~= nil");
    ASSERT_EQ(results.size(), 6U) << t.text;
    EXPECT_EQ(results[0].AsBoolean(), t.parses) << t.text;
    EXPECT_EQ(results[5].AsBoolean(), t.parses) << t.text;
    // A failed parse must leave the passed colour untouched.
    const std::array<double, 4> expected =
        t.parses ? std::array<double, 4>{t.r, t.g, t.b, t.a} : std::array<double, 4>{9, 9, 9, 9};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(results[i + 1].AsNumber(), expected[i], 1e-6) << t.text << " component " << i;
    }
  }
  // 0.5 scales to 127.5 and rounds to 128, hex 80; 0.2 gives 51, hex 33. Components outside the
  // range are limited and NaN writes as 00.
  const auto html =
      Run("return ColorUtility.ToHtmlStringRGBA(Color(1, 0.5, 0, 0.2)), "
          "ColorUtility.ToHtmlStringRGB(Color(-1, 2, 0/0, 1))");
  EXPECT_EQ(html.at(0).AsString(), "FF800033");
  EXPECT_EQ(html.at(1).AsString(), "00FF00");
}

// Bounds takes a centre and a full size, so centre 1 with size 4 starts at -1. Unlike Rect, it
// counts its upper faces as inside, and boxes that just touch intersect. The squared distance from
// (4, 5, 0) to a box ending at 1 is 3 * 3 + 4 * 4.
TEST_F(ValueTypesTest, RectanglesBoundsRaysAndPlanes) {
  // Rays and planes normalize their direction: (0, 3, 4) becomes (0, 0.6, 0.8), so ten units from
  // y = 1 reach 7. A plane's distance is minus the dot product of normal and point, hence -2 for a
  // floor at height 2. A box behind the ray's start is not hit, and Raycast returns false with a
  // negative distance for a plane behind it.
  const Case cases[] = {
      // Lower edges are inside, upper edges are not; a negative size still holds its points.
      {"Rect(0, 0, 10, 5):Contains(Vector2(0, 0)) and 1 or 0, Rect(0, 0, 10, "
       "5):Contains(Vector2(10, "
       "1)) and 1 or 0, Rect(10, 0, -10, 5):Contains(Vector2(3, 1)) and 1 or 0",
       {1, 0, 1}},
      {"Rect(0, 0, 2, 2):Overlaps(Rect(1, 1, 2, 2)) and 1 or 0, Rect(0, 0, 2, 2):Overlaps(Rect(2, "
       "0, "
       "2, 2)) and 1 or 0",
       {1, 0}},
      {"Rect(1, 2, 4, 6).center.x, Rect(1, 2, 4, 6).center.y, Rect(1, 2, 4, 6).max.y, "
       "Rect.MinMaxRect(1, 2, 5, 8).height",
       {3, 5, 8, 6}},
      {"Rect(Vector2(1, 2), Vector2(3, 4)).xMax, Rect(1, 2, 4, 6).size.y", {4, 6}},
      {"Bounds(Vector3(1, 1, 1), Vector3(2, 4, 6)).min.y, Bounds(Vector3(1, 1, 1), Vector3(2, 4, "
       "6)).max.z, Bounds(Vector3.zero, Vector3(2, 4, 6)).extents.y",
       {-1, 4, 2}},
      {"Bounds(Vector3.zero, Vector3.one * 2):Contains(Vector3(1, 1, 1)) and 1 or 0, "
       "Bounds(Vector3.zero, Vector3.one * 2):Contains(Vector3(1.01, 0, 0)) and 1 or 0",
       {1, 0}},
      {"Bounds(Vector3.zero, Vector3.one * 2):Intersects(Bounds(Vector3(2, 0, 0), Vector3.one * "
       "2)) and 1 or 0, Bounds(Vector3.zero, Vector3.one):Intersects(Bounds(Vector3(3, 0, 0), "
       "Vector3.one)) and 1 or 0",
       {1, 0}},
      {"Bounds(Vector3.zero, Vector3.one * 2):SqrDistance(Vector3(4, 5, 0)), "
       "Bounds(Vector3.zero, Vector3.one * 2):ClosestPoint(Vector3(4, 0.5, 0)).y",
       {9 + 16, 0.5}},
      {"Bounds(Vector3.zero, Vector3.one * 2):IntersectRay(Ray(Vector3(-5, 0, 0), Vector3.right)) "
       "and 1 or 0, Bounds(Vector3.zero, Vector3.one * 2):IntersectRay(Ray(Vector3(-5, 0, 0), "
       "Vector3.left)) and 1 or 0, Bounds(Vector3.zero, Vector3.one * "
       "2):IntersectRay(Ray(Vector3(-5, "
       "3, 0), Vector3.right)) and 1 or 0",
       {1, 0, 0}},
      {"Ray(Vector3.one, Vector3(0, 0, 10)).direction.z, Ray(Vector3.one, Vector3(0, 3, "
       "4)):GetPoint(10).y",
       {1, 7}},
      {"Plane(Vector3(0, 5, 0), Vector3(0, 2, 0)).distance, Plane(Vector3.up, "
       "3):GetDistanceToPoint(Vector3(7, 1, 7)), Plane(Vector3.up, Vector3.zero).flipped.normal.y",
       {-2, 4, -1}},
      {"Plane(Vector3.zero, Vector3.right, Vector3.forward).normal.y, "
       "Plane(Vector3.up, -2):ClosestPointOnPlane(Vector3(1, 9, 1)).y",
       {-1, 2}},
      // A ray down from 5 meets the floor at 2 after 3; one running along it never does.
      {"Plane(Vector3.up, Vector3(0, 2, 0)):Raycast(Ray(Vector3(0, 5, 0), Vector3.down), 0)",
       {1, 3}},
      {"Plane(Vector3.up, Vector3(0, 2, 0)):Raycast(Ray(Vector3(0, 5, 0), Vector3.right), 0)",
       {0, 0}},
      {"Plane(Vector3.up, Vector3(0, 2, 0)):Raycast(Ray(Vector3(0, 5, 0), Vector3.up), 0)",
       {0, -3}},
  };
  for (const Case& c : cases) {
    // Booleans from Raycast read as 1 and 0.
    const auto results = Run(std::string("local r = table.pack(") + c.expression +
                             ") for i = 1, r.n do if type(r[i]) == 'boolean' then r[i] = r[i] and "
                             "1 or 0 end end return table.unpack(r, 1, r.n)");
    ASSERT_EQ(results.size(), c.expected.size()) << c.expression;
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_NEAR(results[i].AsNumber(), c.expected[i], 1e-5) << c.expression << " #" << i;
    }
  }
  // Growing a box by a point and by another box, and setting one corner.
  const auto grown = Run(R"(
    local b = Bounds(Vector3.zero, Vector3(2, 2, 2))
    b:Encapsulate(Vector3(3, 0, 0))
    b:Encapsulate(Bounds(Vector3(0, 5, 0), Vector3.one))
    local c = Bounds(Vector3.zero, Vector3(2, 2, 2))
    c.max = Vector3(3, 1, 1)
    c:Expand(2)
    return b.min.x, b.max.x, b.max.y, b.center.x, c.center.x, c.size.x
  )");
  const std::vector<double> expected{-1, 3, 5.5, 1, 1, 6};
  ASSERT_EQ(grown.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(grown[i].AsNumber(), expected[i], 1e-6) << "result " << i;
  }
  // Encapsulate and the Plane constructor accept two kinds of argument in the same place, so their
  // errors name both.
  EXPECT_THAT(ErrorOf("Bounds():Encapsulate(IntList())"), HasSubstr("Vector3 or a Bounds"));
  EXPECT_THAT(ErrorOf("Plane(Vector3.up, 'x')"), HasSubstr("point or a number"));
}

}  // namespace
