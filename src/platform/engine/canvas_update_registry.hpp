#pragma once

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

 private:
  std::vector<WeakRef<Component>> layout_;
  std::vector<WeakRef<Component>> graphic_;
};

}  // namespace engine
