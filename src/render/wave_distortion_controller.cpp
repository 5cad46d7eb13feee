/*
 * Links the component to the wave feature of its renderer: Awake hands the feature a pointer to
 * this object and OnDestroy empties it. Each searches anew, and without a feature does nothing.
 */
#include "render/wave_distortion_controller.hpp"

#include "platform/render/render_pipeline.hpp"
#include "platform/render/renderer_data.hpp"
#include "render/wave_distortion_render_feature.hpp"

WaveDistortionRenderFeature* WaveDistortionController::FindFeature() const {
  std::shared_ptr<engine::RendererData> renderer = forwardRendererData.lock();
  if (!renderer) {
    const engine::RenderPipeline* pipeline = engine::RenderPipeline::Current();
    if (pipeline == nullptr) return nullptr;
    renderer = pipeline->renderer();
  }
  if (!renderer) return nullptr;
  for (auto& feature : renderer->rendererFeatures()) {
    // The type decides, not the name; an empty entry casts to null and is passed over.
    if (auto* wave = dynamic_cast<WaveDistortionRenderFeature*>(feature.get())) return wave;
  }
  return nullptr;
}

void WaveDistortionController::Awake() {
  if (WaveDistortionRenderFeature* feature = FindFeature()) feature->controller = this;
}

void WaveDistortionController::OnDestroy() {
  if (WaveDistortionRenderFeature* feature = FindFeature()) feature->controller = nullptr;
}
