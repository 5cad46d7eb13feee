/*
 * Feeds the interface broken geometry, extreme sizes, pictures that cannot be loaded and malformed
 * template fields. Make turns a template into objects, Items builds what would be drawn, and some
 * tests also ask the event system what lies under a point. Values that can be read but not drawn
 * cost only the part concerned and a single warning, while the rest keeps drawing. Fields of the
 * wrong form are refused when the template is read, with an exception and no object left behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "interface_fixture.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/mask.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/text.hpp"

namespace engine_testing {
namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::HasSubstr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct GeometryCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits without
  // spaces.
  const char* name;
  json placement;
};

class BrokenGeometryTest : public InterfaceTest,
                           public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(BrokenGeometryTest, IsLoggedOnceAndNotDrawnWhileItsSiblingsAre) {
  // Three images, of which one is drawn: the child of Broken has no fault of its own but goes with
  // its parent.
  Make(Node(
      "Canvas", {Plain("Canvas")},
      {Node("Broken", {GetParam().placement, Plain("Image")}, {Node("Child", {Plain("Image")})}),
       Node("Fine", {Plain("Image")})}));
  EXPECT_EQ(Items().size(), 1U);
  // The list is built a second time so that a warning given at each drawing would be counted twice
  // below.
  EXPECT_EQ(Items().size(), 1U);
  EXPECT_EQ(log.Count(engine::LogType::Warning,
                      "interface object Broken is not drawn: its rect is not a finite size and "
                      "position within 1e6 pixels"),
            1);
  // What is not drawn cannot be hit either. The point is the middle of the 200 x 100 screen.
  EXPECT_THAT(engine::EventSystem::RaycastAll(engine, kScreen, {100, 50}),
              ::testing::ElementsAre(engine.Find("Fine")));
}

// The arguments of Placed are anchorMin, anchorMax, sizeDelta, anchoredPosition and pivot. NaN and
// infinity have no form in JSON text, so these values are built in memory and not parsed.
const GeometryCase kGeometry[] = {
    {"NotANumberSize", Placed({0, 0}, {0, 0}, {kNaN, 10})},
    {"InfinitePosition", Placed({0, 0}, {0, 0}, {10, 10}, {kInf, 0})},
    {"SizeBeyondAMillionPixels", Placed({0, 0}, {0, 0}, {3.0e6, 10})},
    {"PositionFarBelowTheScreen", Placed({0, 0}, {0, 0}, {10, 10}, {0, -3.0e6})},
    {"NotANumberAnchor", Placed({kNaN, 0}, {1, 1}, {0, 0})},
    {"NotANumberPivot", Placed({0, 0}, {0, 0}, {10, 10}, {0, 0}, {kNaN, 0})},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenGeometryTest, ::testing::ValuesIn(kGeometry),
                         [](const auto& test) { return std::string(test.param.name); });

class InterfaceBadInputTest : public InterfaceTest {};

TEST_F(InterfaceBadInputTest, AHugeScaleFromCodeIsTreatedAsBrokenGeometry) {
  auto& root = Make(Node("Canvas", {Plain("Canvas")},
                         {Node("Blown", {Placed({0, 0}, {1, 1}, {0, 0}), Plain("Image")})}));
  // The template itself is sound, and the scale is set afterwards, so the check has to be made
  // when drawing. A width of 200 becomes 2e32, which is still a finite float but far beyond the
  // limit.
  root.transform().Find("Blown")->set_localScale({1e30F, 1e30F, 1});
  EXPECT_TRUE(Items().empty());
  EXPECT_TRUE(log.Contains("interface object Blown is not drawn"));
}

TEST_F(InterfaceBadInputTest, MasksTenThousandDeepDrawOnlyTheLevelsTheStencilHolds) {
  auto& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::Transform* parent = &canvas.transform();
  constexpr int kDepth = 10000;
  // Each mask becomes the parent of the next, giving one chain and not a row of siblings.
  for (int level = 0; level < kDepth; ++level) {
    auto& object = engine.CreateGameObject("Mask" + std::to_string(level));
    object.transform().SetParent(parent, false);
    object.AddComponent<engine::Image>();
    object.AddComponent<engine::Mask>();
    parent = &object.transform();
  }
  const auto items = Items();
  // Each drawn mask is a shape and an end; the rest is left out, and said once.
  EXPECT_EQ(items.size(), 2U * engine::Mask::kMaxDepth);
  // Nested masks put their shapes first, outermost to innermost, and then their ends. With 8
  // levels that is 16 items, and item 7 is the innermost drawn shape, with reference 7.
  EXPECT_EQ(items[engine::Mask::kMaxDepth - 1].stencil.reference, engine::Mask::kMaxDepth - 1);
  Items();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "lies below more than 8 masks"), 1);
  // The raycast stops at the same depth as the drawing, so masks left out of the picture are not
  // hit.
  EXPECT_EQ(engine::EventSystem::RaycastAll(engine, kScreen, {100, 50}).size(),
            static_cast<std::size_t>(engine::Mask::kMaxDepth));
}

TEST_F(InterfaceBadInputTest, AFontSizeOfABillionIsDrawnClampedAndSaidOnce) {
  auto& root = Make(Node("Canvas", {Plain("Canvas")},
                         {Node("Label", {Plain("Text", {{"text", "Big"},
                                                        {"fontSize", 1e9},
                                                        {"verticalOverflow", "Overflow"}})})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  // At the upper limit of 512 the vertices stay within 1000 pixels of the origin; at the requested
  // size they would lie far outside.
  for (const auto& vertex : items[0].mesh.vertices) EXPECT_LT(std::abs(vertex.y), 1000);
  Items();
  auto& text = *root.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
  // New text must not bring the warning back. The warning names 1000000 and not 1e9, so the size
  // was already cut once before the drawing limit of 512 applied.
  text.set_text("Bigger");
  Items();
  EXPECT_EQ(
      log.Count(engine::LogType::Warning, "Text Label: font size 1000000 is outside 1 to 512"), 1);
}

TEST_F(InterfaceBadInputTest, TenMebibytesOfTextDrawOnlyTheirFirstCharacters) {
  std::string huge(10U << 20U, 'x');
  // A space at every eighth byte makes words of seven letters, which gives the text places to
  // wrap.
  for (std::size_t at = 7; at < huge.size(); at += 8) huge[at] = ' ';
  Make(Node("Canvas", {Plain("Canvas")},
            {Node("Essay",
                  {Plain("Text",
                         {{"text", huge}, {"fontSize", 2}, {"verticalOverflow", "Overflow"}})})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  // A character takes at most four vertices. The lower bound below keeps an empty or nearly empty
  // mesh from passing.
  EXPECT_LE(items[0].mesh.vertices.size(), engine::Text::kMaxCharacters * 4U);
  EXPECT_GT(items[0].mesh.vertices.size(), 1000U);
  EXPECT_THAT(log.messages(),
              Contains(HasSubstr("Text Essay: 10485760 bytes of text, only the first 16384 "
                                 "characters are drawn")));
}

TEST_F(InterfaceBadInputTest, APictureThatCannotBeHadLeavesTheImageDrawingItsColour) {
  pictures.textures["Assets/small.png"] = std::make_shared<engine::Texture2D>(4, 4);
  const json bad[] = {
      {{"asset", "Assets/small.png"}, {"border", {3, 0, 3, 0}}},
      {{"asset", "Assets/missing.png"}},
  };
  for (const auto& sprite : bad) {
    auto& root = Make(Node("Canvas", {Plain("Canvas")},
                           {Node("Icon", {
                                             Plain("Image", {{"sprite", sprite}}),
                                         })}));
    const auto items = Items();
    ASSERT_EQ(items.size(), 1U) << sprite;
    // The item is still there, but without a texture, so the image shows its plain colour.
    EXPECT_EQ(items[0].texture, nullptr) << sprite;
    // Items throws unless there is exactly one canvas, so this one has to go before the next case.
    engine.DestroyImmediate(&root);
  }
  EXPECT_THAT(log.messages(), Contains(HasSubstr("Icon cannot show Assets/small.png: the sprite "
                                                 "borders do not fit its rectangle")));
  EXPECT_THAT(
      log.messages(),
      Contains(HasSubstr("Icon cannot show Assets/missing.png: no asset at Assets/missing.png")));
}

TEST_F(InterfaceBadInputTest, MalformedFieldsRefuseTheTemplateNamingTheField) {
  struct Case {
    json component;
    const char* says;
  };
  const Case cases[] = {
      {Plain("Image", {{"type", "Tiled"}}),
       "field \"type\" wants one of Simple, Sliced, Filled, got \"Tiled\""},
      {Plain("Image", {{"color", {1, 0}}}), "a colour is [r, g, b, a]"},
      {Plain("Image", {{"sprite", "Assets/a.png"}}), "a picture is {\"asset\""},
      {Plain("Image", {{"sprite", {{"asset", "a.png"}, {"size", 3}}}}), "unknown member 'size'"},
      {Plain("RectTransform", {{"pivot", {0.5, 0.5, 0}}}),
       "field \"pivot\" wants [x, y], got [0.5,0.5,0]"},
      {Plain("Text", {{"alignment", "Centre"}}), "wants one of UpperLeft"},
      {Plain("Canvas", {{"renderMode", "WorldSpace"}}), "ScreenSpaceOverlay, ScreenSpaceCamera"},
      {Plain("Image", {{"fillOrigin", 4}}), "fillOrigin is 0 to 3"},
      {Plain("Transform", {{"localEulerAngles", "upright"}}),
       "field \"localEulerAngles\" wants [x, y, z]"},
      {Plain("Transform", {{"localEulerAngles", {0, 90}}}), "wants [x, y, z]"},
  };
  for (const auto& c : cases) {
    try {
      Make(Node("Broken", {c.component}));
      // Reached only if the template was accepted. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "accepted " << c.component;
    } catch (const engine::DocumentError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.says));
      // The message must name the object as well as the field, so that the place can be found in a
      // large template.
      EXPECT_THAT(error.what(), HasSubstr("Broken"));
    }
  }
  // A refused template leaves no half-made object in the engine.
  EXPECT_EQ(engine.Find("Broken"), nullptr);
}

}  // namespace
}  // namespace engine_testing
