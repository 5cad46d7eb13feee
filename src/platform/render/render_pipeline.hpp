#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/camera.hpp"
#include "platform/engine/canvas_draw_list.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/render/canvas_compositor.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/main_light_shadow_caster_pass.hpp"
#include "platform/render/render_pipeline_asset.hpp"
#include "platform/render/render_texture_pool.hpp"
#include "platform/render/renderer_data.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "platform/render/shader.hpp"

namespace engine {

class Engine;

// Draws the screen on the CPU, in frames where something looks at it: a snapshot, a feature
// (LooksAtFrame), a script reading camera data (RequestFrame). Such a frame: the screen starts
// black; every enabled camera, lowest depth first, clears as its flags say, draws the main
// light's shadow map of the meshes it sees, the meshes of its culling layers and the canvases
// that name it, with its features' passes at their events; then the overlay canvases go on
// top, by sorting order. Other frames draw nothing.
//
// The interface's draw lists come from a function the application installs (the pipeline
// knows nothing of rect transforms or graphics). Main thread only; at most one pipeline is
// alive, reachable through Current() for the script bindings.
class RenderPipeline {
 public:
  using CanvasSource = std::function<std::vector<CanvasDrawList>()>;

  // Installs itself as the engine's render hook, and removes itself when destroyed.
  explicit RenderPipeline(Engine& engine);
  ~RenderPipeline();
  RenderPipeline(const RenderPipeline&) = delete;
  RenderPipeline& operator=(const RenderPipeline&) = delete;

  static RenderPipeline* Current() noexcept;

  void SetCanvasSource(CanvasSource source) { canvasSource_ = std::move(source); }
  // Disposes the features of the asset before and creates this one's before its next frame.
  void SetRenderer(std::shared_ptr<RendererData> renderer);
  const std::shared_ptr<RendererData>& renderer() const noexcept { return renderer_; }

  // The shadow settings; the defaults until the application sets the packaged asset.
  void SetAsset(const RenderPipelineAsset& asset) noexcept { asset_ = asset; }
  const RenderPipelineAsset& asset() const noexcept { return asset_; }
  const MainLightShadowCasterPass& mainLightShadowCasterPass() const noexcept {
    return shadowPass_;
  }

  ShaderLibrary& shaders() noexcept { return shaders_; }
  RenderTexturePool& temporaries() noexcept { return pool_; }
  CommandBufferPool& commandBuffers() noexcept { return commandBuffers_; }

  // The frame under way (or, between frames, the next one) is drawn.
  void RequestFrame() noexcept { requested_ = true; }
  // The render hook: draws the frame if something looks, then the temporaries' end-of-frame
  // check.
  void OnRenderFrame();
  // Draws the screen now.
  void Render();

  // The screen as last drawn, at the device profile's screen size; null before the first draw.
  const std::shared_ptr<RenderTexture>& screen() const noexcept { return screen_; }
  int drawnFrameCount() const noexcept { return drawnFrames_; }
  // The engine frame the screen was last drawn in; 0 before the first.
  int lastDrawnFrame() const noexcept { return lastDrawnFrame_; }
  // The camera's record as its next frame will see it (the targets as last drawn).
  CameraData GetCameraData(const Camera& camera);

 private:
  void PrepareFeatures();
  void RenderCamera(Camera& camera, std::vector<const CanvasDrawList*>& cameraCanvases);
  void DrawMeshes(const Camera& camera, RenderTexture& target);
  void CollectShadowCasters(const Camera& camera);
  ShadowData ShadowSettings() const noexcept;
  std::shared_ptr<RenderTexture> DepthTargetFor(const Camera& camera, int width, int height);

  Engine& engine_;
  ShaderLibrary shaders_;
  RenderTexturePool pool_;
  CommandBufferPool commandBuffers_;
  CanvasCompositor compositor_;
  ScriptableRenderContext context_{pool_, compositor_};
  ScriptableRenderer cameraRenderer_;
  CanvasSource canvasSource_;
  std::shared_ptr<RendererData> renderer_;
  bool featuresCreated_ = false;
  std::shared_ptr<RenderTexture> screen_;
  RenderPipelineAsset asset_;
  MainLightShadowCasterPass shadowPass_;
  std::vector<MainLightShadowCasterPass::Caster> casters_;
  std::vector<std::shared_ptr<const Mesh>> casterMeshes_;
  std::map<const Camera*, std::shared_ptr<RenderTexture>> depthTargets_;
  bool requested_ = false;
  int drawnFrames_ = 0;
  int lastDrawnFrame_ = 0;
};

}  // namespace engine
