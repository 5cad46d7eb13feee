#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/canvas_draw_list.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/render/source_image_cache.hpp"
#include "platform/render/triangle_rasteriser.hpp"

namespace engine {

// Draws interface meshes into an ARGB32 render texture: bilinear sampling, vertex colours,
// premultiplied-alpha "over" blending in gamma space (half-transparent green over white is
// (128, 255, 128)), clip rectangles and the stencil state masks use.
//
// Axis-aligned quads of one colour without the stencil (images, sliced borders, glyphs: almost
// everything an interface draws) go through pixman's compositing kernels; every other triangle
// through the generic rasteriser. Both cover the same pixels and sample alike.
class CanvasCompositor {
 public:
  enum class Kernels : std::uint8_t { Fast, TrianglesOnly };
  explicit CanvasCompositor(Kernels kernels = Kernels::Fast);
  ~CanvasCompositor();
  CanvasCompositor(const CanvasCompositor&) = delete;
  CanvasCompositor& operator=(const CanvasCompositor&) = delete;

  // Draws a canvas's items in order over what the target holds, with a stencil that starts at
  // 0 for the canvas. Triangles with a coordinate that is not finite or beyond 1e6 pixels are
  // skipped and counted; the first such draw of a list is logged once.
  void Draw(const CanvasDrawList& list, RenderTexture& target);
  // One item over the target, with the stencil as the canvas before left it.
  void Draw(const CanvasDrawItem& item, RenderTexture& target);
  void DrawMesh(const Mesh& mesh, const std::shared_ptr<const Texture2D>& texture,
                RenderTexture& target);

  // Triangles skipped by the last Draw of a list or mesh, and since construction.
  int skippedTriangles() const noexcept { return skipped_; }

 private:
  void Begin(RenderTexture& target);
  void End();
  void DrawGeometry(const Mesh& mesh, const std::shared_ptr<const Texture2D>& texture,
                    const std::optional<Rect>& clip, const StencilState& stencil, bool writeColor);
  bool TryQuad(const Mesh& mesh, const std::uint32_t* indices, const SourceImage* source,
               const PixelRect& bounds);

  Kernels kernels_;
  SourceImageCache sources_;
  std::vector<std::uint8_t> stencil_;
  RasterTarget target_;
  pixman_image_t* targetImage_ = nullptr;
  RenderTexture* bound_ = nullptr;
  int skipped_ = 0;
};

}  // namespace engine
