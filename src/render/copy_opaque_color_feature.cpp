/*
 * Chooses which passes a camera gets, from class-wide flags. After Bake, game cameras get the
 * three copy passes until CopyColorPass runs and calls AddCount; from then on IsBaked holds and
 * they get the restoring passes, until Run ends bake mode. The dynamic objects are drawn one event
 * after the colour copy, so they are not in it. Create must run before AddRenderPasses, which does
 * nothing without the passes.
 */
#include "render/copy_opaque_color_feature.hpp"

#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_renderer.hpp"

namespace {

// The actions there are when it starts; an action may add or clear actions meanwhile.
void Invoke(const std::vector<std::function<void()>>& actions) {
  const std::size_t count = actions.size();
  // Both limits matter: count leaves out actions added meanwhile, and size() stops the loop if an
  // action clears the list.
  for (std::size_t i = 0; i < count && i < actions.size(); ++i) {
    // A copy, since an action that changes the list could destroy or move the function that is
    // running.
    const std::function<void()> action = actions[i];
    if (action) action();
  }
}

}  // namespace

CopyOpaqueColorFeature::CopyOpaqueColorFeature(engine::Engine& engine,
                                               engine::RenderPipeline& pipeline)
    : engine_(engine), pipeline_(pipeline) {}

CopyOpaqueColorFeature::~CopyOpaqueColorFeature() = default;

// Zeroing BakeFrame discards an earlier bake, so a repeated call makes the next game-camera frame
// copy anew.
void CopyOpaqueColorFeature::Bake() {
  BakeMode = true;
  BakeFrame = 0;
}

// BakeFrame keeps its value, but IsBaked also needs BakeMode, so restoring stops.
void CopyOpaqueColorFeature::Run() {
  BakeMode = false;
  Invoke(OnRuntimeBegin);
}

// Called by CopyColorPass after its copy ran; a copy that returned early leaves BakeFrame at 0 and
// is tried again.
void CopyOpaqueColorFeature::AddCount() {
  BakeFrame += 1;
  if (BakeFrame > 0) Invoke(OnBakeModeBegin);
}

void CopyOpaqueColorFeature::CamearOffsetX(float ox) {
  OffsetFlag = true;
  OffsetX = ox;
}

void CopyOpaqueColorFeature::Create() {
  using Event = engine::RenderPassEvent;
  m_CopyColorPass = std::make_unique<CopyColorPass>(pipeline_, Event::AfterRenderingOpaques);
  m_SetColorPass = std::make_unique<SetColorPass>(pipeline_, Event::AfterRenderingOpaques);
  // Without the shader the material is null and the move pass's Execute does nothing.
  const auto mover = pipeline_.shaders().Find("Hidden/CameraMover");
  m_CameraMovePass = std::make_unique<CameraMovePass>(
      pipeline_, Event::AfterRenderingPostProcessing,
      mover ? engine::Material::Create(mover, "Hidden/CameraMover") : nullptr);
  const auto shadowCopy = pipeline_.shaders().Find("Hidden/CopyMainLightShadow");
  m_CopyLightDepthPass = std::make_unique<CopyOpaqueShadowPass>(
      pipeline_, Event::AfterRenderingShadows,
      shadowCopy ? engine::Material::Create(shadowCopy, "Hidden/CopyMainLightShadow") : nullptr);
  m_SetLightDepthPass =
      std::make_unique<SetOpaqueShadowPass>(pipeline_, Event::AfterRenderingShadows);
  // Just after the colour restore.
  renderDynamicOpaquePass = std::make_unique<DrawDynamicObjectsPass>(
      engine_, pipeline_, static_cast<Event>(static_cast<int>(Event::AfterRenderingOpaques) + 1));
  // Copied here once, so a later change of LayerMask has no effect until the next Create.
  renderDynamicOpaquePass->layerMask = LayerMask;
}

void CopyOpaqueColorFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                             engine::RenderingData& renderingData) {
  const auto& camera = renderingData.cameraData;
  if (camera.isSceneViewCamera || camera.isPreviewCamera || !m_CopyColorPass) return;
  const bool gameCamera = camera.name != UICameraName;
  if (gameCamera) {
    // Made here because the depth texture needs a camera's description; it keeps the first game
    // camera's size until Dispose.
    if (!m_CopyDepthPass) {
      m_CopyDepthPass = std::make_unique<CopyDepthPass>(
          pipeline_, engine::RenderPassEvent::AfterRenderingOpaques);
      engine::RenderTextureDescriptor depth = camera.cameraTargetDescriptor;
      depth.colorFormat = engine::RenderTextureFormat::Depth;
      depth.depthBufferBits = 24;
      depth.filterMode = engine::FilterMode::Point;
      m_copy_depth_texture = engine::RenderTexture::Create(depth, "m_copy_depth_Texture");
    }
    if (BakeMode && !IsBaked()) {
      m_CopyColorPass->Setup(renderer.cameraColorTarget(), camera.cameraTargetDescriptor);
      m_CopyLightDepthPass->Setup(renderer, renderingData);
      m_CopyDepthPass->Setup(renderer.cameraDepthTarget(), m_copy_depth_texture);
      renderer.EnqueuePass(m_CopyColorPass.get());
      renderer.EnqueuePass(m_CopyDepthPass.get());
      renderer.EnqueuePass(m_CopyLightDepthPass.get());
    } else if (BakeMode && IsBaked()) {
      m_SetColorPass->Setup(m_CopyColorPass->copy());
      m_SetLightDepthPass->Setup(m_CopyLightDepthPass.get(),
                                 renderingData.shadowData.mainLightShadowCascadesCount);
      // Source and destination are the reverse of the bake branch; one pass serves both, since a
      // camera takes only one branch.
      m_CopyDepthPass->Setup(m_copy_depth_texture, renderer.cameraDepthTarget());
      renderer.EnqueuePass(m_SetColorPass.get());
      renderer.EnqueuePass(m_CopyDepthPass.get());
      renderer.EnqueuePass(m_SetLightDepthPass.get());
    }
  }
  renderer.EnqueuePass(renderDynamicOpaquePass.get());
  if (OffsetFlag && gameCamera) {
    // Cleared on enqueueing, so one request moves one camera's picture once.
    OffsetFlag = false;
    m_CameraMovePass->Setup(renderer.cameraColorTarget(), OffsetX);
    renderer.EnqueuePass(m_CameraMovePass.get());
  }
}

void CopyOpaqueColorFeature::Dispose(bool disposing) {
  if (!disposing) return;
  m_copy_depth_texture.reset();
  // With this gone, the next AddRenderPasses for a game camera builds the pass and its depth
  // texture again.
  m_CopyDepthPass.reset();
  if (m_CopyColorPass) m_CopyColorPass->Cleanup();
  if (m_CameraMovePass) m_CameraMovePass->Cleanup();
  if (m_CopyLightDepthPass) m_CopyLightDepthPass->Cleanup();
}
