#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/object.hpp"

namespace engine {

class Component;

// The interface's two queues of elements that wait for a rebuild before the next rendered
// frame: one for layout, one for graphics. An element is queued once however often it is
// marked; on each rendered frame the engine rebuilds the queued layouts and empties both queues.
class CanvasUpdateRegistry {
 public:
  void RegisterCanvasElementForLayoutRebuild(Component& element);
  void RegisterCanvasElementForGraphicRebuild(Component& element);

  // The queued elements in the order they were marked; destroyed ones read as null.
  const std::vector<WeakRef<Component>>& layoutRebuildQueue() const noexcept { return layout_; }
  const std::vector<WeakRef<Component>>& graphicRebuildQueue() const noexcept { return graphic_; }

  void PerformUpdate();

  // Listeners called when the interface is about to be drawn (at the start of each
  // BuildCanvasDrawLists, before any graphic is rebuilt): the place for work that must show in
  // this very drawing, such as baking meshes. Called in the order they were added.
  int AddWillRenderCanvases(std::function<void()> listener);
  void RemoveWillRenderCanvases(int id);
  void SendWillRenderCanvases();

  // True the first time a kind of problem is reported for an object, so that drawing every
  // frame does not log it every frame. Past kMaxReports objects and kinds nothing more is
  // logged: broken input must not grow memory.
  static constexpr std::size_t kMaxReports = 4096;
  bool FirstReport(const Object& object, int problem);

 private:
  std::vector<WeakRef<Component>> layout_;
  std::vector<WeakRef<Component>> graphic_;
  std::set<std::pair<int, int>> reported_;
  std::vector<std::pair<int, std::function<void()>>> willRender_;
  int nextListener_ = 1;
};

}  // namespace engine
