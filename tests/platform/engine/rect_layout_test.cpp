/*
 * Checks where rectangles described by anchors, pivot, offset, size and scale end up on the
 * screen. A table of cases runs through one parameterized test, which builds a canvas, an optional
 * parent and an element, then compares four world corners with pixels worked out by hand. The
 * other tests reuse the fixture for local rectangles, resizing, a plain object between two
 * rectangles, rotation and the canvas scaler. Layout objects are put under their parent before
 * their RectTransform is added and filled in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"

namespace engine_testing {
namespace {

using engine::RectTransform;
using engine::Vector2;

// The defaults describe a 100 x 100 element centred on its parent, so a case names only what it
// changes. Where the anchors lie apart on an axis, sizeDelta is added to the span between them: on
// a canvas 200 wide, anchors 0 and 1 with -20 give a width of 180.
struct Placement {
  Vector2 anchorMin{0.5F, 0.5F};
  Vector2 anchorMax{0.5F, 0.5F};
  Vector2 pivot{0.5F, 0.5F};
  Vector2 anchoredPosition{0.0F, 0.0F};
  Vector2 sizeDelta{100.0F, 100.0F};
  Vector2 localScale{1.0F, 1.0F};
};

struct LayoutCase {
  std::string name;
  // Screen pixels per canvas unit. At 2 the 200 x 100 screen is 100 x 50 units, so an offset of
  // {10, 5} lands at pixel {20, 10}.
  float canvasScale;
  std::optional<Placement> parent;
  Placement element;
  Vector2 lowerLeft;
  Vector2 upperRight;
};

// Adds the RectTransform as well as filling it, so callers pass an object that has none yet. The
// scale goes to the object's transform rather than to the rectangle, with z left at 1.
void Apply(engine::GameObject& object, const Placement& placement) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = placement.anchorMin;
  rect.anchorMax = placement.anchorMax;
  rect.pivot = placement.pivot;
  rect.anchoredPosition = placement.anchoredPosition;
  rect.sizeDelta = placement.sizeDelta;
  object.transform().set_localScale({placement.localScale.x, placement.localScale.y, 1.0F});
}

engine::DeviceProfile Screen(int width, int height) {
  engine::DeviceProfile profile;
  profile.screenWidth = width;
  profile.screenHeight = height;
  return profile;
}

class RectLayoutTest : public EngineTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  engine::Device::Scope screen_{Screen(200, 100)};
};

// The screen is 200 x 100 pixels; corners are in screen pixels from its lower-left corner.
const LayoutCase kCases[] = {
    {"CentredOnTheCanvas", 1, {}, {.sizeDelta = {20, 10}}, {90, 45}, {110, 55}},
    {"AnchoredToTheLowerLeftWithAnOffset",
     1,
     {},
     {.anchorMin = {0, 0},
      .anchorMax = {0, 0},
      .pivot = {0, 0},
      .anchoredPosition = {10, 5},
      .sizeDelta = {30, 20}},
     {10, 5},
     {40, 25}},
    {"AnchoredToTheUpperRightReachingIn",
     1,
     {},
     {.anchorMin = {1, 1},
      .anchorMax = {1, 1},
      .pivot = {1, 1},
      .anchoredPosition = {-10, -5},
      .sizeDelta = {30, 20}},
     {160, 75},
     {190, 95}},
    {"StretchedWithAnInset",
     1,
     {},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -10}},
     {10, 5},
     {190, 95}},
    {"StretchedAlongTheTopEdge",
     1,
     {},
     {.anchorMin = {0, 1},
      .anchorMax = {1, 1},
      .pivot = {0.5F, 1},
      .anchoredPosition = {0, -10},
      .sizeDelta = {-40, 20}},
     {20, 70},
     {180, 90}},
    {"OnACanvasScaledByTwo",
     2,
     {},
     {.anchorMin = {0, 0},
      .anchorMax = {0, 0},
      .pivot = {0, 0},
      .anchoredPosition = {10, 5},
      .sizeDelta = {30, 20}},
     {20, 10},
     {80, 50}},
    {"StretchedOnAScaledCanvas",
     2,
     {},
     {.anchorMin = {0, 0}, .anchorMax = {1, 0.5F}, .sizeDelta = {-10, 0}},
     {10, 0},
     {190, 50}},
    {"ScaledAboutAMiddlePivot",
     1,
     {},
     {.sizeDelta = {20, 10}, .localScale = {2, 2}},
     {80, 40},
     {120, 60}},
    {"ScaledAboutALowerLeftPivot",
     1,
     {},
     {.pivot = {0, 0}, .sizeDelta = {20, 10}, .localScale = {2, 2}},
     {100, 50},
     {140, 70}},
    {"InTheUpperRightCornerOfAParent",
     1,
     Placement{.anchorMin = {0, 0},
               .anchorMax = {0, 0},
               .pivot = {0, 0},
               .anchoredPosition = {20, 10},
               .sizeDelta = {100, 50}},
     {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {10, 10}},
     {110, 50},
     {120, 60}},
    {"StretchedInsideAScaledParent",
     1,
     Placement{.pivot = {0, 0}, .sizeDelta = {40, 20}, .localScale = {0.5F, 0.5F}},
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}},
     {100, 50},
     {120, 60}},
};

TEST_P(RectLayoutTest, CornersFollowAnchorsPivotPositionSizeAndScale) {
  const LayoutCase& c = GetParam();
  auto& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>().set_scaleFactor(c.canvasScale);
  // The canvas is the parent unless the case brings its own. A parent of 40 x 20 at scale 0.5
  // covers 20 x 10 pixels, so an element stretched inside it from {100, 50} ends at {120, 60}.
  engine::GameObject* parent = &canvasObject;
  if (c.parent.has_value()) {
    parent = &engine.CreateGameObject("Parent");
    parent->transform().SetParent(&canvasObject.transform(), false);
    Apply(*parent, *c.parent);
  }
  auto& element = engine.CreateGameObject("Element");
  element.transform().SetParent(&parent->transform(), false);
  Apply(element, c.element);

  // Corners run lower-left, upper-left, upper-right, lower-right, so 0 and 2 are the diagonal the
  // case spells out, and 1 and 3 mix its coordinates.
  const auto corners = element.GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_FLOAT_EQ(corners[0].x, c.lowerLeft.x);
  EXPECT_FLOAT_EQ(corners[0].y, c.lowerLeft.y);
  EXPECT_FLOAT_EQ(corners[2].x, c.upperRight.x);
  EXPECT_FLOAT_EQ(corners[2].y, c.upperRight.y);
  // Upper-left and lower-right complete the rectangle.
  EXPECT_FLOAT_EQ(corners[1].x, c.lowerLeft.x);
  EXPECT_FLOAT_EQ(corners[1].y, c.upperRight.y);
  EXPECT_FLOAT_EQ(corners[3].x, c.upperRight.x);
  EXPECT_FLOAT_EQ(corners[3].y, c.lowerLeft.y);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

using RectTransformTest = RectLayoutTest;

// The alias gives these tests a suite name of their own. They run without a parameter, so they
// must not call GetParam. Here the canvas is 100 units wide at scale 2, and a pivot a quarter of
// the way along puts the left edge at -25 and the right edge at 75.
TEST_F(RectTransformTest, LocalCornersAreMeasuredFromThePivotInCanvasUnits) {
  auto& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>().set_scaleFactor(2);
  auto& element = engine.CreateGameObject("Element");
  element.transform().SetParent(&canvasObject.transform(), false);
  Apply(element,
        {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.25F, 0}, .sizeDelta = {0, 10}});
  const auto& rect = *element.GetComponent<RectTransform>();
  EXPECT_EQ(rect.rect(), (engine::Rect{-25, 0, 100, 10}));
  EXPECT_FLOAT_EQ(rect.GetLocalCorners()[2].x, 75);
  EXPECT_FLOAT_EQ(rect.GetLocalCorners()[2].y, 10);
}

TEST_F(RectTransformTest, SettingASizeAlongAnAxisKeepsTheAnchors) {
  auto& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& element = engine.CreateGameObject("Element");
  element.transform().SetParent(&canvasObject.transform(), false);
  Apply(element, {.anchorMin = {0.25F, 0}, .anchorMax = {0.75F, 0.5F}, .sizeDelta = {0, 0}});
  auto& rect = *element.GetComponent<RectTransform>();
  // The wanted size becomes a sizeDelta by taking off the span between the anchors: 40 - 0.5 * 200
  // = -60 across and 80 - 0.5 * 100 = 30 up.
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 40);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
  EXPECT_EQ(rect.sizeDelta, (Vector2{-60, 30}));
  EXPECT_FLOAT_EQ(rect.rect().width, 40);
  EXPECT_FLOAT_EQ(rect.rect().height, 80);
  EXPECT_EQ(rect.anchorMin, (Vector2{0.25F, 0}));
}

TEST_F(RectTransformTest, AnObjectWithoutARectTransformFillsItsParent) {
  auto& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& panel = engine.CreateGameObject("Panel");
  panel.transform().SetParent(&canvasObject.transform(), false);
  Apply(panel, {.anchorMin = {0, 0},
                .anchorMax = {0, 0},
                .pivot = {0, 0},
                .anchoredPosition = {10, 20},
                .sizeDelta = {50, 30}});
  // Holder gets no RectTransform, yet Inner still stretches over the whole panel, from {10, 20} to
  // {60, 50}.
  auto& holder = engine.CreateGameObject("Holder");
  holder.transform().SetParent(&panel.transform(), false);
  auto& inner = engine.CreateGameObject("Inner");
  inner.transform().SetParent(&holder.transform(), false);
  Apply(inner, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  const auto corners = inner.GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_FLOAT_EQ(corners[0].x, 10);
  EXPECT_FLOAT_EQ(corners[0].y, 20);
  EXPECT_FLOAT_EQ(corners[2].x, 60);
  EXPECT_FLOAT_EQ(corners[2].y, 50);
}

// Scaled, then turned a quarter about the pivot (here its lower-left corner): the corners go round
// with it, in the order of the element's own corners.
TEST_F(RectTransformTest, TurnedCornersGoRoundThePivot) {
  auto& canvasObject = engine.CreateGameObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& element = engine.CreateGameObject("Element");
  element.transform().SetParent(&canvasObject.transform(), false);
  Apply(element, {.anchorMin = {0, 0},
                  .anchorMax = {0, 0},
                  .pivot = {0, 0},
                  .anchoredPosition = {10, 20},
                  .sizeDelta = {50, 30},
                  .localScale = {2, 2}});
  element.transform().set_localEulerAngles({0, 0, 90});
  const auto corners = element.GetComponent<RectTransform>()->GetWorldCorners();
  // 50 x 30 at scale 2 is 100 x 60, and a quarter turn takes {x, y} to {-y, x}. The upper-right
  // corner {100, 60} becomes {-60, 100}, which from the pivot at {10, 20} is {-50, 120}.
  const Vector2 expected[] = {{10, 20}, {-50, 20}, {-50, 120}, {10, 120}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4F) << i;
    EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4F) << i;
  }
}

struct ScalerCase {
  // 0 follows the width and 1 the height; a value above 1 counts as 1, as the case with 7 shows.
  float match;
  engine::Vector2Int screen;
  float factor;
};

TEST_F(RectTransformTest, TheCanvasScalerBlendsWidthAndHeightInLogarithmicSpace) {
  auto& object = engine.CreateGameObject("Canvas");
  auto& canvas = object.AddComponent<engine::Canvas>();
  auto& scaler = object.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  // Against 1080 x 1920 the tall screen has ratio 1 in width and 1.25 in height. Half way between
  // them in logarithms is sqrt(1.25) = 1.118, where a plain average would give 1.125. A screen of
  // no size has no logarithm to blend and gives 1.
  const ScalerCase cases[] = {{0, {1080, 2400}, 1.0F},         {1, {1080, 2400}, 1.25F},
                              {0.5F, {1080, 2400}, 1.118034F}, {0, {540, 960}, 0.5F},
                              {7, {1080, 2400}, 1.25F},        {0.5F, {0, 0}, 1.0F}};
  for (const auto& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.factor, 1e-5)
        << "match " << c.match << " on " << c.screen.x << "x" << c.screen.y;
  }
  // With the scaler disabled the canvas answers with its own factor, not one worked out from the
  // screen.
  scaler.set_enabled(false);
  canvas.set_scaleFactor(3);
  EXPECT_FLOAT_EQ(canvas.ScaleFactorFor({1080, 2400}), 3);
}

}  // namespace
}  // namespace engine_testing
