#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/canvas_draw_list.hpp"
#include "platform/engine/render_texture.hpp"

namespace render_testing {

// A quad as the interface layer builds one: corners lower-left, upper-left, upper-right,
// lower-right, triangles (0, 1, 2) and (2, 3, 0).
engine::Mesh Quad(engine::Rect rect, engine::Color32 color = {255, 255, 255, 255},
                  engine::Rect uv = {0, 0, 1, 1});
// The same rectangle split along the other diagonal, wound the other way.
engine::Mesh QuadOtherDiagonal(engine::Rect rect, engine::Color32 color);
void Append(engine::Mesh& to, const engine::Mesh& from);

engine::CanvasDrawItem Item(engine::Mesh mesh,
                            std::shared_ptr<const engine::Texture2D> texture = nullptr);

// An ARGB32 target cleared to an opaque colour.
std::shared_ptr<engine::RenderTexture> Target(int width, int height,
                                              engine::Color clear = {1, 1, 1, 1});
std::shared_ptr<engine::Texture2D> Checker(int width, int height, engine::Color32 a,
                                           engine::Color32 b);

// The pixel as stored (premultiplied, which for an opaque target is the colour itself).
engine::Color32 PixelAt(const engine::RenderTexture& target, int x, int y);

// Every channel of every pixel within `tolerance` of the golden PNG `name` (under the test
// data folder). With PILEWISE_UPDATE_GOLDEN set the picture is written there instead.
::testing::AssertionResult MatchesGolden(const engine::RenderTexture& picture,
                                         const std::string& name, int tolerance = 4);

}  // namespace render_testing
