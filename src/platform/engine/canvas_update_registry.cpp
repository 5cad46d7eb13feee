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

// Meshes are made when something draws the canvases (a graphic keeps its own dirty flag until
// then), so that a frame nobody looks at costs nothing; here the queues only empty.
void CanvasUpdateRegistry::PerformUpdate() {
  layout_.clear();
  graphic_.clear();
}

bool CanvasUpdateRegistry::FirstReport(const Object& object, int problem) {
  if (reported_.size() >= kMaxReports) return false;
  return reported_.emplace(object.GetInstanceID(), problem).second;
}

}  // namespace engine
