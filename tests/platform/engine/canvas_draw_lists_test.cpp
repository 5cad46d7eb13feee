/*
 * Checks the draw items that canvases produce: their meshes, colours, textures, stencil states,
 * clip rectangles and order. Tests describe a hierarchy as JSON with Node, Plain and Placed, build
 * it with Make, and read the result with Items or, for several canvases, with Lists. Positions are
 * screen pixels with the origin at the lower left. Textures come from the fixture's pictures map,
 * so a test has to fill it before it makes the images that name them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "interface_fixture.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/text.hpp"

namespace engine_testing {
namespace {

using engine::CanvasDrawItem;
using engine::Color32;
using engine::Rect;
using engine::StencilCompare;
using engine::StencilOp;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::Pair;

// The smallest rectangle around an item's vertices, in screen pixels.
Rect Bounds(const CanvasDrawItem& item) {
  // The limits start inside out so that the first vertex replaces all four. A mesh without
  // vertices therefore gives a negative width and height, which no expected rectangle here
  // matches.
  float left = 1e9F, bottom = 1e9F, right = -1e9F, top = -1e9F;
  for (const auto& v : item.mesh.vertices) {
    left = std::min(left, v.x);
    bottom = std::min(bottom, v.y);
    right = std::max(right, v.x);
    top = std::max(top, v.y);
  }
  return {left, bottom, right - left, top - bottom};
}

// Wraps children in a node with a Canvas component; the components in extra are added after it on
// the same node.
json Canvas(json children, json extra = json::array()) {
  json components = json::array({Plain("Canvas")});
  for (auto& component : extra) components.push_back(component);
  return Node("Canvas", components, std::move(children));
}

// A 4 x 4 texture whose pixels are their own coordinates, for telling regions apart.
std::shared_ptr<engine::Texture2D> Checker(int side = 4) {
  // Coordinates are stored as bytes, so pixels stay distinct only for sides up to 256.
  auto texture = std::make_shared<engine::Texture2D>(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      texture->SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
    }
  }
  return texture;
}

class CanvasDrawListsTest : public InterfaceTest {};

TEST_F(CanvasDrawListsTest, ASimpleImageIsOneQuadOfItsSpriteTintedByItsColour) {
  pictures.textures["Assets/a.png"] = Checker();
  // In Placed the third pair is the size and the fourth the offset from the parent's corner, which
  // gives the rectangle (10, 5, 40, 20) expected below.
  Make(Canvas({Node("Icon", {Placed({0, 0}, {0, 0}, {40, 20}, {10, 5}, {0, 0}),
                             Plain("Image", {{"sprite", {{"asset", "Assets/a.png"}}},
                                             {"color", {1, 0.5, 0, 1}}})})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  const CanvasDrawItem& item = items[0];
  EXPECT_EQ(Bounds(item), (Rect{10, 5, 40, 20}));
  EXPECT_EQ(item.texture, pictures.textures["Assets/a.png"]);
  ASSERT_EQ(item.mesh.vertices.size(), 4U);
  EXPECT_EQ(item.mesh.triangles.size(), 6U);
  // Half intensity is 127.5 of 255 and rounds up to 128.
  EXPECT_THAT(item.mesh.colors, ::testing::Each(Color32{255, 128, 0, 255}));
  // The lower-left vertex samples the texture's lower-left corner, the upper-right its other.
  for (std::size_t i = 0; i < 4; ++i) {
    // The rectangle spans x 10 to 50 and y 5 to 25, so comparing with its centre (30, 15) tells
    // the corners apart without relying on the order of the vertices.
    const bool right = item.mesh.vertices[i].x > 30;
    const bool up = item.mesh.vertices[i].y > 15;
    EXPECT_EQ(item.mesh.uv[i], (engine::Vector2{right ? 1.0F : 0.0F, up ? 1.0F : 0.0F}));
  }
  EXPECT_FALSE(item.stencil.enabled);
  EXPECT_FALSE(item.clip.has_value());
}

TEST_F(CanvasDrawListsTest, AnImageWithoutASpriteDrawsItsColourAndOneWithoutARectFillsItsParent) {
  // Panel has a place but no graphic, so it yields no item of its own and the only item is Fill,
  // which takes over Panel's rectangle.
  Make(Canvas({Node("Panel", {Placed({0, 0}, {0, 0}, {60, 40}, {20, 10}, {0, 0})},
                    {Node("Fill", {Plain("Image", {{"color", {0, 0, 1, 0.5}}})})})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].texture, nullptr);
  EXPECT_EQ(Bounds(items[0]), (Rect{20, 10, 60, 40}));
  EXPECT_THAT(items[0].mesh.colors, ::testing::Each(Color32{0, 0, 255, 128}));
}

TEST_F(CanvasDrawListsTest, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
  pictures.textures["Assets/frame.png"] = Checker(8);
  // The border reads left, bottom, right, top. On the 40 x 20 rectangle it cuts at x = 2 and 38
  // and at y = 1 and 17. On the 8 x 8 texture the same borders fall at u = 2/8 and 6/8 and at v =
  // 1/8 and 5/8.
  const json sliced = {{"sprite", {{"asset", "Assets/frame.png"}, {"border", {2, 1, 2, 3}}}},
                       {"type", "Sliced"}};
  Make(Canvas(
      {Node("Frame", {Placed({0, 0}, {0, 0}, {40, 20}, {0, 0}, {0, 0}), Plain("Image", sliced)})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  const auto& mesh = items[0].mesh;
  // Nine patches with four vertices each: neighbouring patches do not share vertices.
  EXPECT_EQ(mesh.vertices.size(), 9U * 4U);
  // Sets drop the repeats and sort, leaving just the cut lines in ascending order.
  std::set<float> xs, ys, us, vs;
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    xs.insert(mesh.vertices[i].x);
    ys.insert(mesh.vertices[i].y);
    us.insert(mesh.uv[i].x);
    vs.insert(mesh.uv[i].y);
  }
  EXPECT_THAT(xs, ElementsAre(0, 2, 38, 40));
  EXPECT_THAT(ys, ElementsAre(0, 1, 17, 20));
  EXPECT_THAT(us, ElementsAre(0, 0.25F, 0.75F, 1));
  EXPECT_THAT(vs, ElementsAre(0, 0.125F, 0.625F, 1));
}

TEST_F(CanvasDrawListsTest, SlicedBordersWiderThanTheRectShrinkTogether) {
  pictures.textures["Assets/frame.png"] = Checker(8);
  // Left and right borders need 3 + 3 = 6 pixels but the rectangle is 3 wide, so both shrink by
  // half to 1.5. The height of 12 has room for both borders, so all three rows remain.
  const json sliced = {{"sprite", {{"asset", "Assets/frame.png"}, {"border", {3, 3, 3, 3}}}},
                       {"type", "Sliced"}};
  Make(Canvas(
      {Node("Frame", {Placed({0, 0}, {0, 0}, {3, 12}, {0, 0}, {0, 0}), Plain("Image", sliced)})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  std::set<float> xs;
  for (const auto& v : items[0].mesh.vertices) xs.insert(v.x);
  // No middle column is left: two columns of three rows.
  EXPECT_THAT(xs, ElementsAre(0, 1.5F, 3));
  EXPECT_EQ(items[0].mesh.vertices.size(), 6U * 4U);
}

TEST_F(CanvasDrawListsTest, AFilledImageShowsItsFillAmountFromItsOrigin) {
  pictures.textures["Assets/bar.png"] = Checker();
  struct Case {
    json fields;
    Rect bounds;
    // The texture coordinate at the cut. A fill uncovers the picture and does not squeeze it: a
    // quarter from the left ends at 0.25, and a quarter from the right begins at 0.75, which is x
    // = 30 of 40.
    float uvEdge;
  };
  const Case cases[] = {
      {{{"fillAmount", 0.25}}, {0, 0, 10, 20}, 0.25F},
      {{{"fillAmount", 0.25}, {"fillOrigin", 1}}, {30, 0, 10, 20}, 0.75F},
      {{{"fillAmount", 0.5}, {"fillMethod", "Vertical"}}, {0, 0, 40, 10}, 0.5F},
  };
  for (const auto& c : cases) {
    json fields = c.fields;
    fields["type"] = "Filled";
    fields["sprite"] = {{"asset", "Assets/bar.png"}};
    auto& root = Make(Canvas(
        {Node("Bar", {Placed({0, 0}, {0, 0}, {40, 20}, {0, 0}, {0, 0}), Plain("Image", fields)})}));
    const auto items = Items();
    ASSERT_EQ(items.size(), 1U) << c.fields;
    EXPECT_EQ(Bounds(items[0]), c.bounds) << c.fields;
    const auto& uv = items[0].mesh.uv;
    // Only the vertical case names a fill method, so the field's presence picks the axis to
    // examine.
    const bool vertical = c.fields.contains("fillMethod");
    std::set<float> edges;
    for (const auto& point : uv) edges.insert(vertical ? point.y : point.x);
    EXPECT_TRUE(edges.count(c.uvEdge) == 1) << c.fields;
    // Removes this canvas before the next case; otherwise Items would return its image as well and
    // the count of one would fail.
    engine.DestroyImmediate(&root);
  }
}

// The area the triangles of a mesh cover, whichever way they wind.
float Area(const engine::Mesh& mesh) {
  // Half the cross product of two edges gives a triangle's area, and the absolute value removes
  // the effect of winding. Overlapping triangles would count twice, so a match with the expected
  // area also speaks against overlaps.
  float area = 0;
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const auto& a = mesh.vertices[mesh.triangles[i]];
    const auto& b = mesh.vertices[mesh.triangles[i + 1]];
    const auto& c = mesh.vertices[mesh.triangles[i + 2]];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// Origins run 0 bottom, 1 right, 2 top, 3 left, and the sweep is clockwise unless a case says
// otherwise. A quarter from the top thus covers the upper right quarter, and a half from the
// bottom covers the left half.
TEST_F(CanvasDrawListsTest, ARadialFillSweepsFromItsOriginAboutTheCentre) {
  pictures.textures["Assets/dial.png"] = Checker();
  struct Case {
    json fields;
    Rect bounds;
    // For the eighth of a turn, the triangle from the centre to (40, 10) and the corner (40, 20)
    // has area 20 * 10 / 2 = 100. The 45 degree ray meets the top edge at (30, 20), and the
    // triangle from the corner to there adds 10 * 10 / 2 = 50.
    float area;
  };
  // A 40 x 20 rect at the screen's lower-left corner; its centre is (20, 10).
  const Case cases[] = {
      {{{"fillAmount", 0.25}, {"fillOrigin", 2}}, {20, 10, 20, 10}, 200},
      {{{"fillAmount", 0.5}, {"fillOrigin", 0}}, {0, 0, 20, 20}, 400},
      {{{"fillAmount", 0.5}, {"fillOrigin", 0}, {"fillClockwise", false}}, {20, 0, 20, 20}, 400},
      {{{"fillAmount", 0.75}, {"fillOrigin", 3}}, {0, 0, 40, 20}, 600},
      {{{"fillAmount", 1}, {"fillOrigin", 1}}, {0, 0, 40, 20}, 800},
      // An eighth of a turn passes the corner at 26.6 degrees: a triangle to it, one beyond.
      {{{"fillAmount", 0.125}, {"fillOrigin", 1}, {"fillClockwise", false}}, {20, 10, 20, 10}, 150},
  };
  for (const auto& c : cases) {
    json fields = c.fields;
    fields["type"] = "Filled";
    fields["fillMethod"] = "Radial360";
    fields["sprite"] = {{"asset", "Assets/dial.png"}};
    auto& root = Make(Canvas({Node(
        "Dial", {Placed({0, 0}, {0, 0}, {40, 20}, {0, 0}, {0, 0}), Plain("Image", fields)})}));
    const auto items = Items();
    ASSERT_EQ(items.size(), 1U) << c.fields;
    const Rect box = Bounds(items[0]);
    EXPECT_NEAR(box.x, c.bounds.x, 1e-3) << c.fields;
    EXPECT_NEAR(box.y, c.bounds.y, 1e-3) << c.fields;
    EXPECT_NEAR(box.width, c.bounds.width, 1e-3) << c.fields;
    EXPECT_NEAR(box.height, c.bounds.height, 1e-3) << c.fields;
    // Bounds alone cannot tell a three-quarter fill from a full one, since both span the whole
    // rectangle; the area, 600 against 800, does.
    EXPECT_NEAR(Area(items[0].mesh), c.area, 0.05) << c.fields;
    // Texture coordinates follow the positions across the rect.
    for (std::size_t i = 0; i < items[0].mesh.vertices.size(); ++i) {
      EXPECT_NEAR(items[0].mesh.uv[i].x, items[0].mesh.vertices[i].x / 40, 1e-5);
      EXPECT_NEAR(items[0].mesh.uv[i].y, items[0].mesh.vertices[i].y / 20, 1e-5);
    }
    engine.DestroyImmediate(&root);
  }
}

TEST_F(CanvasDrawListsTest, GroupAlphaMultipliesDownTheHierarchyUnlessAGroupIgnoresItsParents) {
  const json tinted = {{"color", {1, 0, 0, 1}}};
  Make(Canvas(
      {Node("Outer", {Plain("CanvasGroup", {{"alpha", 0.5}})},
            {Node("Tinted", {Plain("Image", tinted)}),
             Node("Inner", {Plain("CanvasGroup", {{"alpha", 0.5}})},
                  {Node("Faint", {Plain("Image", tinted)})}),
             Node("Fresh", {Plain("CanvasGroup", {{"alpha", 0.5}, {"ignoreParentGroups", true}})},
                  {Node("Half", {Plain("Image", tinted)})}),
             Node("Gone", {Plain("CanvasGroup", {{"alpha", 0}})},
                  {Node("Hidden", {Plain("Image", tinted)})})})}));
  const auto items = Items();
  // Four images but three items: the one under the group with alpha 0 is left out altogether.
  ASSERT_EQ(items.size(), 3U);
  EXPECT_EQ(items[0].mesh.colors[0], (Color32{255, 0, 0, 128}));
  // Two nested halves make 0.25, and 0.25 * 255 = 63.75 rounds to 64. The next item ignores the
  // outer group, so it is back at one half, 128.
  EXPECT_EQ(items[1].mesh.colors[0], (Color32{255, 0, 0, 64}));
  EXPECT_EQ(items[2].mesh.colors[0], (Color32{255, 0, 0, 128}));
  // The canvas renderer keeps the alpha it was drawn with; its own mesh keeps the plain colour.
  const auto& faint = *engine.Find("Faint")->GetComponent<engine::CanvasRenderer>();
  EXPECT_FLOAT_EQ(faint.GetInheritedAlpha(), 0.25F);
  // Group alpha goes into the colours of the draw item, not into the renderer's mesh, so a changed
  // group would not have to undo an earlier multiplication.
  EXPECT_EQ(faint.mesh().colors[0], (Color32{255, 0, 0, 255}));
}

TEST_F(CanvasDrawListsTest, AMaskRaisesTheStencilForWhatLiesBelowItAndLowersItAfter) {
  Make(Canvas(
      {Node("Window",
            {Placed({0, 0}, {0, 0}, {50, 50}, {0, 0}, {0, 0}), Plain("Image"), Plain("Mask")},
            {Node("Content", {Placed({0, 0}, {0, 0}, {80, 80}, {0, 0}, {0, 0}), Plain("Image")})}),
       Node("After", {Plain("Image")})}));
  const auto items = Items();
  // Window is drawn twice, once before its content to raise the stencil and once after to lower
  // it, which with Content and After makes four items.
  ASSERT_EQ(items.size(), 4U);
  const auto& shape = items[0].stencil;
  EXPECT_TRUE(shape.enabled);
  EXPECT_EQ(shape.compare, StencilCompare::Equal);
  // The shape passes where the stencil is 0 and raises it to 1. Content is then drawn only where
  // it finds 1.
  EXPECT_EQ(shape.reference, 0);
  EXPECT_EQ(shape.pass, StencilOp::IncrementSaturate);
  EXPECT_TRUE(items[0].writeColor);
  const auto& content = items[1].stencil;
  EXPECT_TRUE(content.enabled);
  EXPECT_EQ(content.compare, StencilCompare::Equal);
  EXPECT_EQ(content.reference, 1);
  EXPECT_EQ(content.pass, StencilOp::Keep);
  // The mask does not cut the mesh: Content keeps its 80 x 80 size, and the stencil test rejects
  // what lies outside the window at drawing time.
  EXPECT_EQ(Bounds(items[1]), (Rect{0, 0, 80, 80}));
  const auto& end = items[2].stencil;
  EXPECT_EQ(end.compare, StencilCompare::Equal);
  EXPECT_EQ(end.reference, 1);
  // The closing item repeats the shape's rectangle to bring the stencil back from 1 to 0. It
  // writes no colour, because otherwise it would paint over the content just drawn.
  EXPECT_EQ(end.pass, StencilOp::DecrementSaturate);
  EXPECT_FALSE(items[2].writeColor);
  EXPECT_EQ(Bounds(items[2]), (Rect{0, 0, 50, 50}));
  EXPECT_FALSE(items[3].stencil.enabled);
}

TEST_F(CanvasDrawListsTest, NestedMasksTestOneLevelDeeperEachAndAHiddenShapeWritesNoColour) {
  // Builds a masking image; with show false it still shapes the stencil but is not visible itself.
  const auto mask = [](const std::string& name, json children, bool show = true) {
    return Node(name, {Plain("Image"), Plain("Mask", {{"showMaskGraphic", show}})},
                std::move(children));
  };
  Make(Canvas({mask("Outer", {mask("Inner", {Node("Leaf", {Plain("Image")})}, false)})}));
  const auto items = Items();
  ASSERT_EQ(items.size(), 5U);
  std::vector<std::pair<int, StencilOp>> stencils;
  // References go 0, 1, 2, 2, 1: each mask tests its own depth when it opens and one more when it
  // closes, and the inner mask has to close before the outer one.
  for (const auto& item : items) stencils.emplace_back(item.stencil.reference, item.stencil.pass);
  EXPECT_THAT(stencils, ElementsAre(Pair(0, StencilOp::IncrementSaturate),
                                    Pair(1, StencilOp::IncrementSaturate), Pair(2, StencilOp::Keep),
                                    Pair(2, StencilOp::DecrementSaturate),
                                    Pair(1, StencilOp::DecrementSaturate)));
  EXPECT_TRUE(items[0].writeColor);
  EXPECT_FALSE(items[1].writeColor);
  EXPECT_TRUE(items[2].writeColor);
}

TEST_F(CanvasDrawListsTest, RectMasksClipToTheOverlapOfTheirRectsAndDropWhatFallsOutside) {
  Make(Canvas({Node(
      "View", {Placed({0, 0}, {0, 0}, {100, 60}, {10, 10}, {0, 0}), Plain("RectMask2D")},
      {Node("Inner", {Placed({0, 0}, {0, 0}, {100, 100}, {50, 20}, {0, 0}), Plain("RectMask2D")},
            {Node("Seen", {Plain("Image")})}),
       Node("Outside", {Placed({0, 0}, {0, 0}, {10, 10}, {150, 0}, {0, 0}), Plain("Image")}),
       Node("Unmasked", {Plain("Image", {{"maskable", false}})})})}));
  const auto items = Items();
  // Outside begins at x = 10 + 150 = 160, past the view's right edge at 110, so it yields no item.
  // Seen and Unmasked remain.
  ASSERT_EQ(items.size(), 2U);
  ASSERT_TRUE(items[0].clip.has_value());
  // View covers x 10 to 110 and y 10 to 70, Inner x 60 to 160 and y 30 to 130. Their overlap is x
  // 60 to 110 and y 30 to 70, hence (60, 30, 50, 40).
  EXPECT_EQ(*items[0].clip, (Rect{60, 30, 50, 40}));
  EXPECT_EQ(engine.Find("Seen")->GetComponent<engine::CanvasRenderer>()->clipRect(),
            std::optional<Rect>(Rect{60, 30, 50, 40}));
  // An image marked as not maskable takes no clip even though it lies under a rect mask.
  EXPECT_FALSE(items[1].clip.has_value());
  EXPECT_FALSE(items[0].stencil.enabled);
}

TEST_F(CanvasDrawListsTest, LaterSiblingsDrawAfterEarlierOnesAndChildrenAfterTheirParent) {
  // Gives each image its own red level as a label, so the order of the items can be read from
  // their colours: 0.1, 0.2 and 0.3 become 26, 51 and 77.
  const auto named = [](const std::string& name, float red, json children = json::array()) {
    return Node(name, {Plain("Image", {{"color", {red, 0, 0, 1}}})}, std::move(children));
  };
  Make(Canvas({named("A", 0.1F, {named("A1", 0.2F)}), named("B", 0.3F)}));
  std::vector<int> reds;
  for (const auto& item : Items()) reds.push_back(item.mesh.colors[0].r);
  EXPECT_THAT(reds, ElementsAre(26, 51, 77));
}

TEST_F(CanvasDrawListsTest, CanvasesComeInSortingOrderWithCameraCanvasesBeforeOverlays) {
  const auto canvas = [](const std::string& name, json fields) {
    return Node(name, {Plain("Canvas", std::move(fields))}, {Node("Fill", {Plain("Image")})});
  };
  Make(canvas("Top", {{"sortingOrder", 5}}));
  Make(canvas("Bottom", {{"sortingOrder", -1}}));
  Make(canvas(
      "World",
      {{"renderMode", "ScreenSpaceCamera"}, {"worldCamera", "UICamera"}, {"sortingOrder", 9}}));
  // Asks for a camera but names none, so it is treated as an overlay and sorted among the overlays
  // by its order 0.
  Make(canvas("NoCamera", {{"renderMode", "ScreenSpaceCamera"}, {"sortingOrder", 0}}));
  const auto lists = Lists();
  ASSERT_EQ(lists.size(), 4U);
  EXPECT_FALSE(lists[0].overlay);
  EXPECT_EQ(lists[0].cameraName, "UICamera");
  std::vector<int> orders;
  for (const auto& list : lists) orders.push_back(list.sortingOrder);
  // The camera canvas comes first despite having the highest order, 9; sorting order counts only
  // within each group. The canvases are made in another order, so creation order cannot give this
  // result.
  EXPECT_THAT(orders, ElementsAre(9, -1, 0, 5));
  EXPECT_TRUE(lists[2].overlay);
  for (const auto& list : lists) EXPECT_EQ(list.items.size(), 1U);
}

TEST_F(CanvasDrawListsTest, ChangesShowInTheNextListsWhateverChanged) {
  auto& root = Make(
      Canvas({Node("Icon", {Placed({0, 0}, {0, 0}, {10, 10}, {0, 0}, {0, 0}), Plain("Image")})}));
  ASSERT_EQ(Items().size(), 1U);
  auto& icon = *root.transform().Find("Icon");
  icon.gameObject().GetComponent<engine::Image>()->set_color({0, 1, 0, 1});
  // sizeDelta is a plain field with no setter to announce the change, so building the lists has to
  // notice the new value by itself.
  icon.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {30, 20};
  auto items = Items();
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].mesh.colors[0], (Color32{0, 255, 0, 255}));
  EXPECT_EQ(Bounds(items[0]), (Rect{0, 0, 30, 20}));
  icon.gameObject().SetActive(false);
  EXPECT_TRUE(Items().empty());
  // The object is made active again so that the last check depends on the disabled image alone.
  icon.gameObject().SetActive(true);
  icon.gameObject().GetComponent<engine::Image>()->set_enabled(false);
  EXPECT_TRUE(Items().empty());
}

TEST_F(CanvasDrawListsTest, AnImageWhoseTextureWasReleasedDrawsNothing) {
  pictures.textures["Assets/a.png"] = Checker();
  Make(Canvas({Node("Icon", {Plain("Image", {{"sprite", {{"asset", "Assets/a.png"}}}})})}));
  ASSERT_EQ(Items().size(), 1U);
  // The sprite still refers to the texture object here, so the released state itself has to keep
  // the image out of the lists.
  pictures.textures["Assets/a.png"]->Release();
  EXPECT_TRUE(Items().empty());
}

}  // namespace
}  // namespace engine_testing
