#include "platform/engine/canvas_update_registry.hpp"

#include <algorithm>

#include "platform/engine/component.hpp"
#include "platform/engine/layout_rebuilder.hpp"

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

// Layouts are rebuilt here, as they decide where everything lands. Meshes are made when
// something draws the canvases (a graphic keeps its own dirty flag until then), so that a frame
// nobody looks at costs nothing; their queue only empties.
void CanvasUpdateRegistry::PerformUpdate() {
  // By index: a rebuild may queue more, which then run in this same pass.
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    if (Component* element = layout_[i].Get()) LayoutRebuilder::Rebuild(*element);
  }
  layout_.clear();
  graphic_.clear();
}

bool CanvasUpdateRegistry::FirstReport(const Object& object, int problem) {
  if (reported_.size() >= kMaxReports) return false;
  return reported_.emplace(object.GetInstanceID(), problem).second;
}

int CanvasUpdateRegistry::AddWillRenderCanvases(std::function<void()> listener) {
  const int id = nextListener_++;
  willRender_.emplace_back(id, std::move(listener));
  return id;
}

void CanvasUpdateRegistry::RemoveWillRenderCanvases(int id) {
  std::erase_if(willRender_, [id](const auto& entry) { return entry.first == id; });
}

void CanvasUpdateRegistry::SendWillRenderCanvases() {
  // By index, each listener copied before it runs: a listener may add or remove listeners.
  for (std::size_t i = 0; i < willRender_.size(); ++i) {
    const auto listener = willRender_[i].second;
    if (listener) listener();
  }
}

}  // namespace engine
