/*
 * Drops the drawing data but keeps the inherited alpha and clip.
 */
#include "platform/engine/canvas_renderer.hpp"

namespace engine {

void CanvasRenderer::Clear() {
  mesh_.Clear();
  texture_.reset();
  material_.reset();
}

}  // namespace engine
