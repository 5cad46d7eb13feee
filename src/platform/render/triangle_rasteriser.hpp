#pragma once

#include <cstdint>

#include "platform/engine/canvas_draw_list.hpp"
#include "platform/render/source_image_cache.hpp"

namespace engine {

// A rectangle of whole pixels, [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool empty() const noexcept { return x0 >= x1 || y0 >= y1; }
};

// Where a draw lands: premultiplied pixels, and the stencil plane of the same size.
struct RasterTarget {
  Color32* pixels = nullptr;
  std::uint8_t* stencil = nullptr;
  int width = 0;
  int height = 0;
};

struct RasterVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
  Color32 color;  // straight alpha
};

struct RasterState {
  PixelRect bounds;                     // the clip and the target, together
  const SourceImage* source = nullptr;  // null samples opaque white
  StencilState stencil;
  bool writeColor = true;
};

// Draws one triangle of any shape and winding: the pixels whose centres it covers (an edge two
// triangles share belongs to exactly one of them), bilinear sampling with the texture's edge
// pixels repeated, vertex colours interpolated, then blended "over" with premultiplied alpha.
// With the stencil on, a pixel the texture leaves fully transparent is dropped, so a mask takes
// the shape of its picture.
void RasteriseTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                       const RasterState& state, RasterTarget& target);

// Whether a stencil test passes, and the value the pass operation leaves.
bool StencilPasses(const StencilState& state, std::uint8_t stored) noexcept;
std::uint8_t StencilAfterPass(const StencilState& state, std::uint8_t stored) noexcept;

}  // namespace engine
