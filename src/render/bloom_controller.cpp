/*
 * Copies the controller's three bloom values into the settings of the first BloomRenderFeature on
 * the chosen renderer, caching that feature between calls. Without a renderer or such a feature
 * the call changes nothing.
 */
#include "render/bloom_controller.hpp"

#include "platform/render/render_pipeline.hpp"
#include "platform/render/renderer_data.hpp"
#include "render/bloom_render_feature.hpp"

void BloomController::ChangeBloomValue() {
  std::shared_ptr<engine::RendererData> renderer = _rendererData.lock();
  if (!renderer && engine::RenderPipeline::Current() != nullptr) {
    renderer = engine::RenderPipeline::Current()->renderer();
  }
  if (!renderer) return;
  // The feature is owned by the renderer: found again for another renderer, never kept past it.
  if (_bloomRenderFeature == nullptr || found_.lock() != renderer) {
    _bloomRenderFeature = nullptr;
    for (auto& feature : renderer->rendererFeatures()) {
      if (auto* bloom = dynamic_cast<BloomRenderFeature*>(feature.get())) {
        _bloomRenderFeature = bloom;
        break;
      }
    }
    found_ = renderer;
  }
  if (_bloomRenderFeature == nullptr) return;
  // These settings are the object the feature's pass also holds, so the pass needs no rebuilding
  // to see the new values.
  _bloomRenderFeature->settings->bloomThreshold = bloomThreshold;
  _bloomRenderFeature->settings->bloomIntensity = bloomIntensity;
  _bloomRenderFeature->settings->useBloom = useBloom;
  renderer->SetDirty();
}
