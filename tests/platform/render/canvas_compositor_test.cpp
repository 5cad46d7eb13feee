/*
 * Draws short lists of canvas items into small textures on the CPU and compares single pixels with
 * results worked out by hand. A test builds a mesh, wraps it in an item, adds a texture, clip or
 * stencil where needed, pushes it on a draw list and hands list and target to the compositor. The
 * fixture takes the kernel set as its parameter, so each test body runs twice, once with the quad
 * kernels and once with triangles only. Items take effect in list order, which the mask tests
 * depend on, while stencil contents last for one draw call only.
 */
#include "platform/render/canvas_compositor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw_fixtures.hpp"
#include "support/log_capture.hpp"

namespace {

using engine::CanvasCompositor;
using engine::CanvasDrawList;
using engine::Color;
using engine::Color32;
using engine::Rect;
using render_testing::Item;
using render_testing::PixelAt;
using render_testing::Quad;
using render_testing::Target;

// Every behaviour holds for both kernel sets: the quad kernels and the triangle rasteriser must
// draw the same picture.
class CompositorTest : public ::testing::TestWithParam<CanvasCompositor::Kernels> {
 protected:
  // GoogleTest builds a new fixture for each test and parameter, so a test starts with a
  // compositor that has drawn nothing. The exact skip count in the last test relies on that.
  CanvasCompositor compositor{GetParam()};
  testing_support::LogCapture log;
};

// The last argument turns the parameter into a readable test name suffix, such as /Fast.
// GoogleTest accepts only letters, digits and underscores there, and the names must be unique, so
// a third kernel set needs its own branch.
INSTANTIATE_TEST_SUITE_P(Kernels, CompositorTest,
                         ::testing::Values(CanvasCompositor::Kernels::Fast,
                                           CanvasCompositor::Kernels::TrianglesOnly),
                         [](const ::testing::TestParamInfo<CanvasCompositor::Kernels>& kernels) {
                           return kernels.param == CanvasCompositor::Kernels::Fast
                                      ? "Fast"
                                      : "TrianglesOnly";
                         });

// Compares channel by channel with non-fatal checks, so a wrong colour reports each channel that
// is off. The default tolerance of one step leaves room for the two kernel sets to round
// differently.
void ExpectNear(Color32 actual, Color32 expected, int tolerance = 1) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// The background is given as floats and the vertex colour as bytes with straight alpha. The
// expected value is what the target stores, which is premultiplied: white at alpha 128 over
// nothing reads 128 in all four channels.
struct BlendCase {
  const char* what;
  Color background;
  Color32 vertexColor;  // straight alpha, as the interface hands it
  Color32 expected;
};

// The colour is multiplied by its alpha, then the background is added, scaled by one minus that
// alpha. Black at alpha 64 over white leaves 255 * (1 - 64/255) = 191. The sums run on the stored
// values directly; blending in linear light would make the half-transparent cases visibly
// brighter.
TEST_P(CompositorTest, BlendsPremultipliedOverInGammaSpace) {
  const BlendCase cases[] = {
      {"half-transparent green over white", {1, 1, 1, 1}, {0, 255, 0, 127}, {128, 255, 128, 255}},
      {"alpha 128 green over white", {1, 1, 1, 1}, {0, 255, 0, 128}, {127, 255, 127, 255}},
      {"opaque red over blue", {0, 0, 1, 1}, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"invisible over grey", {0.5F, 0.5F, 0.5F, 1}, {255, 0, 0, 0}, {128, 128, 128, 255}},
      {"quarter black over white", {1, 1, 1, 1}, {0, 0, 0, 64}, {191, 191, 191, 255}},
      {"half white over transparent", {0, 0, 0, 0}, {255, 255, 255, 128}, {128, 128, 128, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Target(4, 4, c.background);
    CanvasDrawList list;
    list.items.push_back(Item(Quad({0, 0, 4, 4}, c.vertexColor)));
    compositor.Draw(list, *target);
    ExpectNear(PixelAt(*target, 2, 1), c.expected);
  }
}

// Pixel x samples at texel position (x + 0.5) / 8 * 2 - 0.5. Pixel 2 gives 0.125, so 0.125 * 255
// is about 32; pixel 4 gives 0.625, about 159. Pixels 0 and 1 fall below 0 and pixels 6 and 7
// above 1, so they take the edge texel unchanged.
TEST_P(CompositorTest, SamplesBilinearlyBetweenTexelCentres) {
  // Two texels, black and white, stretched over eight pixels: a ramp between the texel
  // centres (pixel 1.5 and 5.5 here), the edge texels repeated beyond them.
  auto texture = std::make_shared<engine::Texture2D>(2, 1);
  texture->SetPixel(0, 0, {0, 0, 0, 255});
  texture->SetPixel(1, 0, {255, 255, 255, 255});
  // The red background is neither end of the grey ramp, so a pixel left undrawn fails the
  // comparison even where black or white is expected.
  auto target = Target(8, 1, {1, 0, 0, 1});
  CanvasDrawList list;
  list.items.push_back(Item(Quad({0, 0, 8, 1}), texture));
  compositor.Draw(list, *target);
  const int expected[] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; ++x) {
    SCOPED_TRACE(x);
    ExpectNear(PixelAt(*target, x, 0),
               {static_cast<std::uint8_t>(expected[x]), static_cast<std::uint8_t>(expected[x]),
                static_cast<std::uint8_t>(expected[x]), 255});
  }
}

// Texel and tint are multiplied channel by channel, alpha included, before blending. Green with a
// tint alpha of 128 contributes 128 green over black, and the opaque background keeps the
// resulting alpha at 255.
TEST_P(CompositorTest, TintsTexturesWithTheVertexColour) {
  const struct {
    const char* what;
    Color32 texel;
    Color32 tint;
    Color32 expected;  // over black
  } cases[] = {
      {"white texture, red tint", {255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"white glyph at half coverage, blue",
       {255, 255, 255, 128},
       {0, 0, 255, 255},
       {0, 0, 128, 255}},
      {"grey texture, yellow tint", {128, 128, 128, 255}, {255, 255, 0, 255}, {128, 128, 0, 255}},
      {"green texture, half alpha", {0, 255, 0, 255}, {255, 255, 255, 128}, {0, 128, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    texture->SetPixel(0, 0, c.texel);
    auto target = Target(3, 3, {0, 0, 0, 1});
    CanvasDrawList list;
    list.items.push_back(Item(Quad({0, 0, 3, 3}, c.tint), texture));
    compositor.Draw(list, *target);
    ExpectNear(PixelAt(*target, 1, 1), c.expected);
  }
}

TEST_P(CompositorTest, ClipsToTheClipRectangle) {
  auto target = Target(8, 8, {0, 0, 0, 1});
  CanvasDrawList list;
  auto item = Item(Quad({0, 0, 8, 8}, {255, 255, 255, 255}));
  // The clip is x, y, width, height, with the far edges excluded: columns 2 to 5 and rows 3 to 4
  // are drawn. Opaque white on black has no rounding, so the check below can be exact.
  item.clip = Rect{2, 3, 4, 2};
  list.items.push_back(item);
  compositor.Draw(list, *target);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(PixelAt(*target, x, y).r, inside ? 255 : 0) << x << ", " << y;
    }
  }
}

// Black at alpha 128 over white gives 127, and a second blend of the same pixel would give about
// 63. The shapes are placed so that diagonals or outer edges run exactly through pixel centres,
// where a loose fill rule would draw twice or leave gaps.
TEST_P(CompositorTest, EdgesSharedByTrianglesAreDrawnOnce) {
  // Half-transparent shapes show a pixel blended twice as darker: a quad split either way, and
  // a diamond, must each give one colour wherever they cover.
  const Color32 half{0, 0, 0, 128};
  engine::Mesh diamond;
  diamond.vertices = {{8, 1, 0}, {15, 8, 0}, {8, 15, 0}, {1, 8, 0}, {8, 8, 0}};
  diamond.colors.assign(5, half);
  // Four triangles fan out from vertex 4 in the middle, so each inner edge is shared by two of
  // them.
  diamond.triangles = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
  const engine::Mesh shapes[] = {Quad({0.5F, 0.5F, 15, 15}, half),
                                 render_testing::QuadOtherDiagonal({0, 0, 16, 16}, half), diamond};
  for (const auto& shape : shapes) {
    auto target = Target(16, 16);
    CanvasDrawList list;
    list.items.push_back(Item(shape));
    compositor.Draw(list, *target);
    int covered = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const Color32 p = PixelAt(*target, x, y);
        // Full red means the white background was not touched, so only covered pixels are held to
        // the single-blend value.
        if (p.r == 255) continue;
        ++covered;
        EXPECT_NEAR(p.r, 127, 1) << x << ", " << y;
      }
    }
    // Keeps the loop from passing on an empty picture. The diamond is the smallest shape: 84 pixel
    // centres lie strictly inside it and 7 more on each outer edge, so a rule that owns two of the
    // four edges covers 98.
    EXPECT_GT(covered, 90);
  }
}

// The same list and texture object are drawn twice with a texel change in between. Anything the
// compositor keeps from the first draw must not outlive the change, or the pixel would stay red.
TEST_P(CompositorTest, SeesATextureChangedAfterItWasDrawn) {
  auto texture = std::make_shared<engine::Texture2D>(1, 1);
  texture->SetPixel(0, 0, {255, 0, 0, 255});
  auto target = Target(2, 2);
  CanvasDrawList list;
  list.items.push_back(Item(Quad({0, 0, 2, 2}), texture));
  compositor.Draw(list, *target);
  texture->SetPixel(0, 0, {0, 0, 255, 255});
  compositor.Draw(list, *target);
  ExpectNear(PixelAt(*target, 0, 0), {0, 0, 255, 255});
}

// The outer mask writes 1 into the left half. The inner one passes only where it finds 1 and
// raises it to 2, so its right part, still 0, is left alone. The child asks for 2 and gets the
// upper left; the sibling asks for 1 and gets only the lower left.
TEST_P(CompositorTest, MasksShapeTheStencilAndNestMasks) {
  // The outer mask covers the left half, the inner one (inside it) the upper half: a child
  // of the inner mask shows only in the upper-left quarter; the masks themselves draw no colour.
  auto target = Target(8, 8, {0, 0, 0, 1});
  CanvasDrawList list;
  auto outer = Item(Quad({0, 0, 4, 8}));
  outer.stencil = {true, 1, 0xFF, 0xFF, engine::StencilCompare::Always, engine::StencilOp::Replace};
  outer.writeColor = false;
  auto inner = Item(Quad({0, 4, 8, 4}));
  inner.stencil = {
      true, 1, 0xFF, 0xFF, engine::StencilCompare::Equal, engine::StencilOp::IncrementSaturate};
  inner.writeColor = false;
  auto child = Item(Quad({0, 0, 8, 8}, {255, 0, 0, 255}));
  child.stencil = {true, 2, 0xFF, 0, engine::StencilCompare::Equal, engine::StencilOp::Keep};
  auto sibling = Item(Quad({0, 0, 8, 8}, {0, 255, 0, 255}));
  sibling.stencil = {true, 1, 0xFF, 0, engine::StencilCompare::Equal, engine::StencilOp::Keep};
  // Both masks must precede the items that test against them. Sibling and child cover separate
  // quarters, so their own order does not matter.
  list.items = {outer, inner, sibling, child};
  compositor.Draw(list, *target);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Color32 p = PixelAt(*target, x, y);
      const Color32 expected = x >= 4   ? Color32{0, 0, 0, 255}
                               : y >= 4 ? Color32{255, 0, 0, 255}
                                        : Color32{0, 255, 0, 255};
      EXPECT_EQ(p, expected) << x << ", " << y;
    }
  }
}

// Both texels are white and differ only in alpha, so it must be the alpha that keeps the mask from
// writing the stencil on the right. Only the end pixels are checked, because filtering blends the
// alpha between the two texel centres.
TEST_P(CompositorTest, AMaskTakesTheShapeOfItsPicture) {
  // A mask picture opaque on its left column only: the child shows where the picture is.
  auto picture = std::make_shared<engine::Texture2D>(2, 1);
  picture->SetPixel(0, 0, {255, 255, 255, 255});
  picture->SetPixel(1, 0, {255, 255, 255, 0});
  auto target = Target(8, 2, {0, 0, 0, 1});
  CanvasDrawList list;
  auto mask = Item(Quad({0, 0, 8, 2}), picture);
  mask.stencil = {true, 1, 0xFF, 0xFF, engine::StencilCompare::Always, engine::StencilOp::Replace};
  mask.writeColor = false;
  auto child = Item(Quad({0, 0, 8, 2}, {255, 255, 255, 255}));
  child.stencil = {true, 1, 0xFF, 0, engine::StencilCompare::Equal, engine::StencilOp::Keep};
  list.items = {mask, child};
  compositor.Draw(list, *target);
  EXPECT_EQ(PixelAt(*target, 0, 0).r, 255);
  EXPECT_EQ(PixelAt(*target, 7, 0).r, 0);
}

// The mask and the item it would admit go through separate draws. The second draw must find 0 in
// the stencil, not the 1 left by the first, so its white quad stays hidden.
TEST_P(CompositorTest, StencilStartsEmptyForEachCanvas) {
  auto target = Target(4, 4, {0, 0, 0, 1});
  CanvasDrawList maskOnly;
  auto mask = Item(Quad({0, 0, 4, 4}));
  mask.stencil = {true, 1, 0xFF, 0xFF, engine::StencilCompare::Always, engine::StencilOp::Replace};
  mask.writeColor = false;
  maskOnly.items.push_back(mask);
  CanvasDrawList masked;
  auto child = Item(Quad({0, 0, 4, 4}, {255, 255, 255, 255}));
  child.stencil = {true, 1, 0xFF, 0, engine::StencilCompare::Equal, engine::StencilOp::Keep};
  masked.items.push_back(child);
  compositor.Draw(maskOnly, *target);
  compositor.Draw(masked, *target);
  EXPECT_EQ(PixelAt(*target, 1, 1).r, 0);
}

TEST_P(CompositorTest, SkipsTrianglesWithUnusableCoordinatesAndDrawsTheRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto target = Target(4, 4, {0, 0, 0, 1});
  CanvasDrawList list;
  // Each value spoils two quads, once as the x position and once as the height. A bad height
  // reaches only two corners, but any triangle of a quad uses three of the four, so both triangles
  // are lost. 2e6 is finite and still counts as unusable.
  for (const float bad : {nan, inf, -inf, 1e30F, 2e6F}) {
    list.items.push_back(Item(Quad({bad, 0, 4, 4}, {255, 0, 0, 255})));
    list.items.push_back(Item(Quad({0, 0, 4, bad}, {255, 0, 0, 255})));
  }
  auto badUv = Item(Quad({0, 0, 4, 4}, {255, 0, 0, 255}, {nan, 0, 1, 1}),
                    std::make_shared<engine::Texture2D>(1, 1));
  list.items.push_back(badUv);
  auto badClip = Item(Quad({0, 0, 4, 4}, {255, 0, 0, 255}));
  badClip.clip = Rect{0, 0, inf, 4};
  list.items.push_back(badClip);
  auto outOfRange = Item(Quad({0, 0, 4, 4}, {255, 0, 0, 255}));
  // The mesh has four vertices, so index 99 points past them. This list replaces the quad's two
  // triangles, which is why the item adds one to the count.
  outOfRange.mesh.triangles = {0, 1, 99};
  list.items.push_back(outOfRange);
  // Comes last and covers only the left half: green there shows that drawing went on after the bad
  // items, and black on the right shows that none of the red ones left a mark.
  list.items.push_back(Item(Quad({0, 0, 2, 4}, {0, 255, 0, 255})));
  compositor.Draw(list, *target);
  EXPECT_EQ(PixelAt(*target, 0, 0), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(*target, 3, 0), (Color32{0, 0, 0, 255}));
  // Ten quads with bad positions give 20 triangles, the bad texture coordinates 2, the bad clip 2
  // and the bad index 1, 25 in all. They are reported in one warning for the whole draw.
  EXPECT_EQ(compositor.skippedTriangles(), 2 * 10 + 2 + 2 + 1);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "CanvasCompositor: skipped 25 triangles"), 1);
}

}  // namespace
