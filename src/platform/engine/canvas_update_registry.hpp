#pragma once

#include <set>
#include <utility>
#include <vector>

#include "platform/engine/object.hpp"

namespace engine {

class Component;

// The interface's two queues of elements that wait for a rebuild before the next rendered
// frame: one for layout, one for graphics. An element is queued once however often it is
// marked; the engine rebuilds and empties both queues on each rendered frame.
class CanvasUpdateRegistry {
 public:
  void RegisterCanvasElementForLayoutRebuild(Component& element);
  void RegisterCanvasElementForGraphicRebuild(Component& element);

  // The queued elements in the order they were marked; destroyed ones read as null.
  const std::vector<WeakRef<Component>>& layoutRebuildQueue() const noexcept { return layout_; }
  const std::vector<WeakRef<Component>>& graphicRebuildQueue() const noexcept { return graphic_; }

  void PerformUpdate();

  // True the first time a kind of problem is reported for an object, so that drawing every
  // frame does not log it every frame. Past kMaxReports objects and kinds nothing more is
  // logged: broken input must not grow memory.
  static constexpr std::size_t kMaxReports = 4096;
  bool FirstReport(const Object& object, int problem);

 private:
  std::vector<WeakRef<Component>> layout_;
  std::vector<WeakRef<Component>> graphic_;
  std::set<std::pair<int, int>> reported_;
};

}  // namespace engine
