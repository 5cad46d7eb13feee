#pragma once

namespace engine {

class Component;
class RectTransform;

// Runs the layout of interface subtrees (see LayoutGroup).
class LayoutRebuilder {
 public:
  // Lays out every active layout group at or below `layoutRoot` now: the horizontal steps, then
  // the vertical ones.
  static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
  // Queues a rebuild, run before the interface is next drawn, of the layout `rect` takes part
  // in: from the highest ancestor up to which every parent is an active layout group.
  static void MarkLayoutForRebuild(RectTransform& rect);
  // The rebuild of one element of the interface's layout queue.
  static void Rebuild(Component& queued);
};

}  // namespace engine
