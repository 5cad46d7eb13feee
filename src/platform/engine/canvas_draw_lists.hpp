#pragma once

#include <vector>

#include "platform/engine/canvas_draw_list.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

class Engine;

// What the screen's interface looks like now, for the renderer: one list per active root canvas
// in drawing order (camera canvases first, then overlay ones, each by ascending sorting order;
// a camera canvas without a camera name draws as an overlay), each with its graphics' meshes in
// drawing order, positions in pixels of a screen of `screenSize`, y up from its lower-left
// corner. Vertex colours carry the graphic's colour times the alpha of the canvas groups above
// it. Rect masks give clip rects; Masks give stencil states: a mask's shape is drawn testing
// Equal to the masks above it and incrementing, what lies below it tests Equal to one more, and
// after that the shape is drawn again (colour off) testing Equal to that and decrementing, so
// the stencil is as before for what follows.
//
// Graphics make their meshes here when they are dirty or their rect changed (a graphic without
// a canvas renderer gets one), so this is the call that costs: make it only in frames where
// something looks at the screen. Main thread only.
std::vector<CanvasDrawList> BuildCanvasDrawLists(Engine& engine, Vector2Int screenSize);

}  // namespace engine
