/*
 * Turns the placed graphics that WalkCanvases finds into draw items. Each graphic is rebuilt
 * through its canvas renderer, then its mesh is copied, moved to screen pixels, faded and joined
 * with texture, material, clip and stencil state. The renderer's own mesh stays in the graphic's
 * units. A mask's closing entry reuses what its shape entry prepared, so the walk's order must be
 * kept.
 */
#include "platform/engine/canvas_draw_lists.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/canvas_walk.hpp"

namespace engine {
namespace {

// Held to a byte before the cast, which would otherwise wrap 256 round to 0.
std::uint8_t Level(int level) { return static_cast<std::uint8_t>(std::clamp(level, 0, 255)); }

StencilState StencilFor(const PlacedGraphic& placed) {
  StencilState state;
  switch (placed.role) {
    case PlacedGraphic::Role::Plain:
      // Outside masks the test stays off. Below one it only reads: writeMask 0 keeps a graphic
      // from changing the level that its siblings and the closing shape test.
      if (placed.stencilLevel == 0) return state;
      state.enabled = true;
      state.reference = Level(placed.stencilLevel);
      state.compare = StencilCompare::Equal;
      state.writeMask = 0;
      return state;
    case PlacedGraphic::Role::MaskShape:
      state.enabled = true;
      state.reference = Level(placed.stencilLevel);
      state.compare = StencilCompare::Equal;
      state.pass = StencilOp::IncrementSaturate;
      return state;
    case PlacedGraphic::Role::MaskEnd:
      state.enabled = true;
      // For a mask at level 0 the shape turns 0 into 1, what lies below tests 1, and this step
      // tests 0 + 1 and brings it back to 0.
      state.reference = Level(placed.stencilLevel + 1);
      state.compare = StencilCompare::Equal;
      state.pass = StencilOp::DecrementSaturate;
      return state;
  }
  return state;
}

// Needs a factor from 0 to 1 to fit a byte; 255 at 0.5 gives 127.5, which rounds to 128.
std::uint8_t Faded(std::uint8_t alpha, float factor) {
  return static_cast<std::uint8_t>(std::lround(static_cast<float>(alpha) * factor));
}

}  // namespace

std::vector<CanvasDrawList> BuildCanvasDrawLists(Engine& engine, Vector2Int screenSize) {
  std::vector<CanvasDrawList> lists;
  for (WalkedCanvas& walked : WalkCanvases(engine, screenSize)) {
    const Canvas& canvas = *walked.canvas;
    CanvasDrawList& list = lists.emplace_back();
    list.overlay =
        canvas.renderMode == Canvas::RenderMode::ScreenSpaceOverlay || canvas.worldCamera.empty();
    if (!list.overlay) list.cameraName = canvas.worldCamera;
    list.sortingOrder = canvas.sortingOrder;
    for (const PlacedGraphic& placed : walked.graphics) {
      Graphic& graphic = *placed.graphic;
      CanvasRenderer& renderer = graphic.canvasRenderer();
      // MaskEnd is the same graphic as an earlier MaskShape in this list, so its renderer is
      // already up to date.
      if (placed.role != PlacedGraphic::Role::MaskEnd) {
        graphic.Rebuild(placed.geometry);
        renderer.SetInheritedAlpha(placed.alpha);
        if (placed.clip.has_value()) {
          renderer.EnableRectClipping(*placed.clip);
        } else {
          renderer.DisableRectClipping();
        }
      }
      const Mesh& local = renderer.mesh();
      const auto& texture = renderer.texture();
      // A shape and its end read the same renderer, so both are skipped alike and the stencil
      // stays balanced.
      if (local.vertices.empty() || (texture != nullptr && !texture->IsAlive())) continue;
      const bool shape = placed.role != PlacedGraphic::Role::Plain;
      // A fully faded graphic shows nothing, but a mask's shape still shapes the stencil.
      if (!shape && placed.alpha <= 0.0F) continue;
      if (placed.clip.has_value() && !Intersect(*placed.clip, placed.screenRect).has_value() &&
          !shape) {
        continue;
      }
      CanvasDrawItem& item = list.items.emplace_back();
      item.mesh = local;
      for (Vector3& vertex : item.mesh.vertices) {
        const Vector2 at = placed.toScreen.Map(Vector2{vertex.x, vertex.y});
        vertex = {at.x, at.y, 0.0F};
      }
      if (placed.alpha < 1.0F) {
        for (Color32& color : item.mesh.colors) color.a = Faded(color.a, placed.alpha);
      }
      item.texture = texture;
      item.material = renderer.material();
      item.clip = placed.clip;
      item.stencil = StencilFor(placed);
      item.writeColor = placed.role == PlacedGraphic::Role::Plain ||
                        (placed.role == PlacedGraphic::Role::MaskShape && placed.showMaskGraphic);
    }
  }
  return lists;
}

}  // namespace engine
