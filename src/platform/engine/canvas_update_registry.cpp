#include "platform/engine/canvas_update_registry.hpp"

#include <algorithm>

#include "platform/engine/component.hpp"

namespace engine {
namespace {

void Queue(std::vector<WeakRef<Component>>& queue, Component& element) {
  const WeakRef<Component> ref(&element);
  if (std::find(queue.begin(), queue.end(), ref) == queue.end()) queue.push_back(ref);
}

}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Component& element) {
  Queue(layout_, element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Component& element) {
  Queue(graphic_, element);
}

// Headless: a rebuild has no mesh to make, so it only empties the queues.
void CanvasUpdateRegistry::PerformUpdate() {
  layout_.clear();
  graphic_.clear();
}

}  // namespace engine
