#pragma once

#include <memory>
#include <vector>

#include "platform/engine/render_texture.hpp"
#include "platform/render/scriptable_render_pass.hpp"

namespace engine {

class MainLightShadowCasterPass;

// The renderer of the camera being drawn, as features see it: where they enqueue passes and
// find the camera's targets.
class ScriptableRenderer {
 public:
  // The pipeline's main-light shadow pass, whose map and cascades the camera's passes after
  // shadows see; null outside a camera's frame.
  const MainLightShadowCasterPass* mainLightShadowCasterPass() const noexcept {
    return mainLightShadowCasterPass_;
  }
  void SetMainLightShadowCasterPass(const MainLightShadowCasterPass* pass) noexcept {
    mainLightShadowCasterPass_ = pass;
  }

  // The pass runs at its event in this camera's frame; the feature keeps owning it.
  void EnqueuePass(ScriptableRenderPass* pass);

  const std::shared_ptr<RenderTexture>& cameraColorTarget() const noexcept { return color_; }
  const std::shared_ptr<RenderTexture>& cameraDepthTarget() const noexcept { return depth_; }

  // For the pipeline: a new camera's frame, and its passes in the order they run.
  void BeginCamera(std::shared_ptr<RenderTexture> color, std::shared_ptr<RenderTexture> depth);
  std::vector<ScriptableRenderPass*> PassesInOrder() const;

 private:
  std::vector<ScriptableRenderPass*> passes_;
  std::shared_ptr<RenderTexture> color_;
  std::shared_ptr<RenderTexture> depth_;
  const MainLightShadowCasterPass* mainLightShadowCasterPass_ = nullptr;
};

}  // namespace engine
