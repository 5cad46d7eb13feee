#pragma once

#include <memory>
#include <string>

#include "platform/engine/render_texture.hpp"

namespace engine {

class ScriptableRenderContext;
struct RenderingData;

// Points of a camera's frame where passes run, in order. A pass runs after the pipeline's own
// work that comes before its event (shadows before 100, opaque meshes before 300, transparent
// meshes and the camera's canvases before 500) and after passes of lower events; passes of one
// event run in the order they were enqueued.
enum class RenderPassEvent : int {
  BeforeRendering = 0,
  BeforeRenderingShadows = 50,
  AfterRenderingShadows = 100,
  BeforeRenderingPrePasses = 150,
  AfterRenderingPrePasses = 200,
  BeforeRenderingOpaques = 250,
  AfterRenderingOpaques = 300,
  BeforeRenderingSkybox = 350,
  AfterRenderingSkybox = 400,
  BeforeRenderingTransparents = 450,
  AfterRenderingTransparents = 500,
  BeforeRenderingPostProcessing = 550,
  AfterRenderingPostProcessing = 600,
  AfterRendering = 1000,
};

// One step a feature adds to a camera's frame.
class ScriptableRenderPass {
 public:
  ScriptableRenderPass() = default;
  virtual ~ScriptableRenderPass() = default;
  ScriptableRenderPass(const ScriptableRenderPass&) = delete;
  ScriptableRenderPass& operator=(const ScriptableRenderPass&) = delete;

  virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
  // After the camera's frame, for every pass enqueued in it.
  virtual void OnCameraCleanup() {}

  // The render target active when Execute starts: the camera's target unless the pass named
  // another (in its set-up, before the frame runs it).
  void ConfigureTarget(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
  const std::shared_ptr<RenderTexture>& configuredTarget() const noexcept { return target_; }

  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

 private:
  std::shared_ptr<RenderTexture> target_;
};

}  // namespace engine
