#pragma once

#include <optional>
#include <vector>

#include "platform/engine/graphic.hpp"
#include "platform/engine/interface_layout.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

class Canvas;
class Engine;

// One step of drawing a canvas: a graphic placed on the screen with everything the objects above
// it decide. A Mask's graphic appears twice: first as the shape that raises the stencil for what
// lies below it, and after all of that as the end that lowers it again.
struct PlacedGraphic {
  enum class Role { Plain, MaskShape, MaskEnd };

  Graphic* graphic = nullptr;
  Role role = Role::Plain;
  GraphicGeometry geometry;
  ScreenPlacement toScreen;
  Rect screenRect;
  // From the rect masks above (and on its object), in screen pixels.
  std::optional<Rect> clip;
  // Where the pointer can hit it: the clip and the rects of the masks above it.
  std::optional<Rect> hitClip;
  // The masks above it: its stencil test level.
  int stencilLevel = 0;
  // Canvas groups above it, multiplied.
  float alpha = 1.0F;
  bool blocksRaycasts = true;
  bool showMaskGraphic = true;

  // Whether a screen point lies on the graphic's own rectangle (turned with it). The clips and
  // mask rectangles are screen rectangles and are tested apart.
  bool Covers(Vector2 screenPoint) const noexcept;
};

struct WalkedCanvas {
  Canvas* canvas = nullptr;
  std::vector<PlacedGraphic> graphics;
};

// The root canvases that are active, in drawing order (camera canvases, then overlay ones, each
// by sorting order, ties in the order the canvases were made), each with its graphics in drawing
// order: depth first, parents before children, later siblings after (on top of) earlier ones.
// Inactive objects and disabled components take no part. The walk is iterative, so however deep
// a downloaded hierarchy is, it costs memory only in proportion to it. What the walk leaves out
// of broken input it logs once per object: a rect that is not finite or lies beyond
// kMaxScreenCoordinate pixels (with everything below it), and what lies below more than
// Mask::kMaxDepth masks.
std::vector<WalkedCanvas> WalkCanvases(Engine& engine, Vector2Int screenSize);

}  // namespace engine
