/*
 * Gathers the passes for one camera's frame as plain pointers it does not own. BeginCamera empties
 * the list, so passes must be enqueued after it.
 */
#include "platform/render/scriptable_renderer.hpp"

#include <algorithm>

namespace engine {

void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
  if (pass != nullptr) passes_.push_back(pass);
}

void ScriptableRenderer::BeginCamera(std::shared_ptr<RenderTexture> color,
                                     std::shared_ptr<RenderTexture> depth) {
  passes_.clear();
  color_ = std::move(color);
  depth_ = std::move(depth);
}

std::vector<ScriptableRenderPass*> ScriptableRenderer::PassesInOrder() const {
  auto ordered = passes_;
  // The sort must be stable to keep the enqueue order among passes of one event.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
  });
  return ordered;
}

}  // namespace engine
