/*
 * Queues a graphic with the engine's canvas updates for a layout rebuild, a graphic rebuild or, on
 * enabling, both, and finds its canvas by climbing the transform parents.
 */
#include "platform/engine/graphic.hpp"

#include "platform/engine/canvas.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"

namespace engine {

Canvas* Graphic::canvas() const {
  // Starts at the object itself, so its own canvas wins over one further up.
  for (const Transform* at = &transform(); at != nullptr; at = at->parent()) {
    if (auto* found = at->gameObject().GetComponent<Canvas>()) return found;
  }
  return nullptr;
}

void Graphic::SetLayoutDirty() {
  engine().canvasUpdates().RegisterCanvasElementForLayoutRebuild(*this);
}

void Graphic::SetVerticesDirty() {
  engine().canvasUpdates().RegisterCanvasElementForGraphicRebuild(*this);
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
}

void Graphic::OnEnable() { SetAllDirty(); }

}  // namespace engine
