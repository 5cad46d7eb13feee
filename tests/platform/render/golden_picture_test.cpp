/*
 * Draws hand-built canvas draw lists through the compositor and compares each result with the
 * golden picture of the same name. The scenes sit in a table of builders, made from fixture quads
 * and small textures, and each begins with the same opaque background, over which its other items
 * are drawn in list order. The test runs once for each kernel choice, and both runs are held to
 * the same golden files. Masked scenes depend on order too: an item that sets the stencil must
 * come before the items that test it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "draw_fixtures.hpp"
#include "platform/render/canvas_compositor.hpp"

namespace {

using engine::CanvasDrawItem;
using engine::CanvasDrawList;
using engine::Color32;
using engine::Mesh;
using engine::Rect;
using render_testing::Append;
using render_testing::Item;
using render_testing::Quad;

constexpr Color32 kWhite{255, 255, 255, 255};

std::shared_ptr<engine::Texture2D> Disc(int size, Color32 color) {
  auto texture = std::make_shared<engine::Texture2D>(size, size);
  // Distances are taken from texel centres. At size 16 the texel (0, 7) is at squared distance
  // 56.5, inside the limit of 64, while the corner (0, 0) is at 112.5 and stays out.
  const float centre = static_cast<float>(size) / 2.0F;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5F - centre;
      const float dy = static_cast<float>(y) + 0.5F - centre;
      const bool inside = dx * dx + dy * dy <= centre * centre;
      // Outside texels keep the colour and lose only their alpha, so mixing neighbouring texels at
      // the rim cannot bring in another colour.
      texture->SetPixel(x, y, inside ? color : Color32{color.r, color.g, color.b, 0});
    }
  }
  return texture;
}

// A 6 x 6 frame: a 2-pixel dark red border around a light centre.
std::shared_ptr<engine::Texture2D> Frame() {
  auto texture = std::make_shared<engine::Texture2D>(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool border = x < 2 || y < 2 || x >= 4 || y >= 4;
      texture->SetPixel(x, y, border ? Color32{140, 20, 20, 255} : Color32{250, 230, 180, 255});
    }
  }
  return texture;
}

// Nine quads as a sliced image is built: the borders keep their pixel size, the centre stretches.
Mesh Sliced(Rect rect, float border, float textureSize) {
  // Rect {3, 5, 26, 18} with border 2 gives x cuts at 3, 5, 27, 29 and y cuts at 5, 7, 21, 23. The
  // rect must be at least two borders wide and high, or the middle quads would turn inside out.
  const float xs[] = {rect.x, rect.x + border, rect.x + rect.width - border, rect.x + rect.width};
  const float ys[] = {rect.y, rect.y + border, rect.y + rect.height - border, rect.y + rect.height};
  // One set of cuts serves both axes, so the texture has to be square. Border 2 of 6 gives 0, 1/3,
  // 2/3, 1.
  const float us[] = {0, border / textureSize, 1 - border / textureSize, 1};
  Mesh mesh;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      Append(mesh,
             Quad({xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]}, kWhite,
                  {us[column], us[row], us[column + 1] - us[column], us[row + 1] - us[row]}));
    }
  }
  return mesh;
}

// A 5 x 7 letter "A" as glyph coverage: a white texture whose alpha is the ink.
std::shared_ptr<engine::Texture2D> GlyphA() {
  // The first string is row y = 0, the bottom of the quad, so the letter is written upside down
  // here.
  const char* rows[] = {"#...#", "#...#", "#####", "#...#", "#...#", ".#.#.", "..#.."};
  auto texture = std::make_shared<engine::Texture2D>(5, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      texture->SetPixel(x, y,
                        {255, 255, 255, rows[y][x] == '#' ? std::uint8_t{255} : std::uint8_t{0}});
    }
  }
  return texture;
}

// Each of the 4 x 4 texels covers 8 x 8 pixels, which leaves a pattern showing wherever later
// items are transparent or masked away.
CanvasDrawItem Background() {
  return Item(Quad({0, 0, 32, 32}),
              render_testing::Checker(4, 4, {60, 60, 70, 255}, {90, 90, 100, 255}));
}

// Turns an ordinary item into one that takes part in stencil masking. With writeColor false it is
// there only for its effect on the stencil.
CanvasDrawItem Masking(CanvasDrawItem item, std::uint8_t reference, engine::StencilCompare compare,
                       engine::StencilOp op, bool writeColor) {
  item.stencil = {true, reference, 0xFF, 0xFF, compare, op};
  item.writeColor = writeColor;
  return item;
}

// The name is both the golden's file name and the trace text, so renaming a scene means renaming
// its PNG.
struct Scene {
  const char* name;
  std::function<CanvasDrawList()> build;
};

const Scene kScenes[] = {
    {"simple_image",
     [] {
       // The 3 x 2 checker over 24 x 20 pixels makes cells of 8 x 10.
       CanvasDrawList list;
       list.items = {Background(),
                     Item(Quad({4, 6, 24, 20}),
                          render_testing::Checker(3, 2, {220, 60, 60, 255}, {60, 160, 220, 255}))};
       return list;
     }},
    {"sliced_image",
     [] {
       CanvasDrawList list;
       list.items = {Background(), Item(Sliced({3, 5, 26, 18}, 2, 6), Frame())};
       return list;
     }},
    {"tinted_half_alpha",
     [] {
       // An orange-tinted disc under a group at alpha 0.5: the alpha reaches the vertex colour.
       CanvasDrawList list;
       // The green square lies wholly within the orange disc's quad and comes after it, so it
       // blends over a colour that is already blended.
       list.items = {Background(), Item(Quad({2, 2, 28, 28}, {255, 128, 0, 128}), Disc(16, kWhite)),
                     Item(Quad({10, 10, 12, 12}, {0, 255, 0, 127}))};
       return list;
     }},
    {"masked_child",
     [] {
       // A disc-shaped mask that draws itself, and a striped child shown only inside it.
       CanvasDrawList list;
       // The mask leaves 1 in the stencil and the child draws only where it finds 1. The child
       // reaches up to y = 16, so it fills the lower half of the disc.
       list.items = {
           Background(),
           Masking(Item(Quad({4, 4, 24, 24}, {255, 255, 255, 255}), Disc(24, {200, 200, 200, 255})),
                   1, engine::StencilCompare::Always, engine::StencilOp::Replace, true),
           Masking(Item(Quad({0, 0, 32, 16}, {30, 120, 230, 255})), 1,
                   engine::StencilCompare::Equal, engine::StencilOp::Keep, true)};
       return list;
     }},
    {"nested_masks",
     [] {
       // An invisible square mask, a disc mask inside it, and a child of both.
       CanvasDrawList list;
       // The square sets 1, the disc raises 1 to 2 only where the square was, and the child asks
       // for 2. The part of the disc right of x = 20 lies outside the square and shows nothing.
       list.items = {
           Background(),
           Masking(Item(Quad({2, 2, 18, 28})), 1, engine::StencilCompare::Always,
                   engine::StencilOp::Replace, false),
           Masking(Item(Quad({6, 6, 22, 22}), Disc(22, kWhite)), 1, engine::StencilCompare::Equal,
                   engine::StencilOp::IncrementSaturate, false),
           Masking(Item(Quad({0, 0, 32, 32}, {240, 200, 40, 255})), 2,
                   engine::StencilCompare::Equal, engine::StencilOp::Keep, true)};
       return list;
     }},
    {"text_glyphs",
     [] {
       // Glyph quads of one mesh, scaled and tinted, as a text line is drawn.
       CanvasDrawList list;
       // Each glyph is scaled by 1.5 on both axes, 5 x 7 to 7.5 x 10.5, and starts at a fractional
       // position, so its edges fall between pixels. Blue runs 0, 60, 120 to tell the glyphs
       // apart.
       Mesh line;
       for (int i = 0; i < 3; ++i) {
         Append(line, Quad({2.5F + 10.0F * static_cast<float>(i), 9.25F, 7.5F, 10.5F},
                           {255, 240, static_cast<std::uint8_t>(60 * i), 255}));
       }
       list.items = {Background(), Item(line, GlyphA())};
       return list;
     }},
};

class GoldenPicture : public ::testing::TestWithParam<engine::CanvasCompositor::Kernels> {};

INSTANTIATE_TEST_SUITE_P(
    Kernels, GoldenPicture,
    ::testing::Values(engine::CanvasCompositor::Kernels::Fast,
                      engine::CanvasCompositor::Kernels::TrianglesOnly),
    [](const ::testing::TestParamInfo<engine::CanvasCompositor::Kernels>& kernels) {
      // The text becomes part of the test's name, so it must be unique and made of letters, digits
      // or underscores.
      return kernels.param == engine::CanvasCompositor::Kernels::Fast ? "Fast" : "TrianglesOnly";
    });

TEST_P(GoldenPicture, DrawsEachSceneAsItsGolden) {
  // One compositor draws the whole table, so anything it wrongly carried from one scene into the
  // next would show as a difference.
  engine::CanvasCompositor compositor(GetParam());
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    // A new target for each scene, cleared to opaque black.
    auto target = render_testing::Target(32, 32, {0, 0, 0, 1});
    compositor.Draw(scene.build(), *target);
    // EXPECT rather than ASSERT, so one bad scene does not hide the ones after it.
    EXPECT_TRUE(render_testing::MatchesGolden(*target, scene.name));
  }
}

}  // namespace
