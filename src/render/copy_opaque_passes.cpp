/*
 * Records the copying and restoring of colour, depth and shadow map, the sideways move and the
 * drawing of dynamic objects. Where a pass has a Setup, it stores what Execute needs before the
 * pass is enqueued; Execute then records through RunCommands. CopyColorPass also advances the
 * feature's bake count, which switches the feature from copying to restoring. SetOpaqueShadowPass
 * reads the map and cascade data straight from the CopyOpaqueShadowPass given to it, so that pass
 * must still exist when it executes.
 */
#include "render/copy_opaque_passes.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/render/main_light_shadow_caster_pass.hpp"
#include "platform/render/main_light_shadow_receiver.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "render/screen_size.hpp"

namespace {

// Takes a command list named `tag`, lets `record` fill it, runs it and gives it back.
template <class F>
void RunCommands(engine::RenderPipeline& pipeline, engine::ScriptableRenderContext& context,
                 const char* tag, F&& record) {
  auto cmd = pipeline.commandBuffers().Get(tag);
  // The list goes back to the pool on both ways out, so a recording that throws does not leak it;
  // the exception still reaches the caller.
  try {
    record(*cmd);
    context.ExecuteCommandBuffer(*cmd);
  } catch (...) {
    pipeline.commandBuffers().Release(cmd);
    throw;
  }
  pipeline.commandBuffers().Release(cmd);
}

}  // namespace

CopyColorPass::CopyColorPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event)
    : pipeline_(pipeline) {
  renderPassEvent = event;
}

void CopyColorPass::Setup(std::shared_ptr<engine::RenderTexture> source,
                          const engine::RenderTextureDescriptor& cameraTarget) {
  colorSource = std::move(source);
  // The source is replaced at every Setup, while the copy is made once and keeps the first
  // description until Cleanup.
  if (!m_copy_color_texture) {
    m_copy_color_texture = engine::RenderTexture::Create(cameraTarget, "m_copy_color_texture");
  }
}

void CopyColorPass::Execute(engine::ScriptableRenderContext& context,
                            engine::RenderingData& /*data*/) {
  if (!colorSource || !m_copy_color_texture) return;
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    cmd.SetRenderTarget(m_copy_color_texture);
    cmd.Blit(colorSource, m_copy_color_texture);
  });
  // Counted after the commands are handed over, so a copy that returns early or throws does not
  // count as baked. The OnBakeModeBegin actions run from here, inside the pass.
  CopyOpaqueColorFeature::AddCount();
}

SetColorPass::SetColorPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event)
    : pipeline_(pipeline) {
  renderPassEvent = event;
}

void SetColorPass::Execute(engine::ScriptableRenderContext& context,
                           engine::RenderingData& /*data*/) {
  if (!colorSource) return;
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    cmd.Blit(colorSource, engine::RenderTargetIdentifier::CameraTarget());
  });
}

CopyDepthPass::CopyDepthPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event)
    : pipeline_(pipeline) {
  renderPassEvent = event;
}

void CopyDepthPass::Setup(std::shared_ptr<engine::RenderTexture> source,
                          std::shared_ptr<engine::RenderTexture> destination) {
  source_ = std::move(source);
  destination_ = std::move(destination);
}

void CopyDepthPass::Execute(engine::ScriptableRenderContext& context,
                            engine::RenderingData& /*data*/) {
  if (!source_ || !destination_) return;
  // The shader is looked up and wrapped in a new material at each execution; without it the
  // destination's depth is left as it was.
  const auto shader = pipeline_.shaders().Find("Hidden/CopyMainLightShadow");
  if (!shader) return;
  auto texels = engine::Material::Create(shader, "CopyDepth");
  RunCommands(pipeline_, context, RenderTag,
              [&](engine::CommandBuffer& cmd) { cmd.Blit(source_, destination_, texels, 0); });
}

CopyOpaqueShadowPass::CopyOpaqueShadowPass(engine::RenderPipeline& pipeline,
                                           engine::RenderPassEvent event,
                                           std::shared_ptr<engine::Material> material)
    : pipeline_(pipeline), mat(std::move(material)) {
  renderPassEvent = event;
}

void CopyOpaqueShadowPass::Setup(const engine::ScriptableRenderer& renderer,
                                 const engine::RenderingData& data) {
  const engine::ShadowData& shadows = data.shadowData;
  // The copy's size is taken from the first bake only; after Cleanup the next Setup takes it
  // again.
  if (!p_copy_mainLight) {
    m_ShadowCasterCascadesCount = shadows.mainLightShadowCascadesCount;
    renderTargetWidth = std::max(1, shadows.mainLightShadowmapWidth);
    const int height = std::max(1, shadows.mainLightShadowmapHeight);
    // With two cascades a 2048 by 2048 map gives a copy of 2048 by 1024; with any other count the
    // full height stays.
    renderTargetHeight = m_ShadowCasterCascadesCount == 2 ? std::max(1, height / 2) : height;
    p_copy_mainLight = engine::RenderTexture::Create(
        {renderTargetWidth, renderTargetHeight, engine::RenderTextureFormat::Depth, 16,
         engine::FilterMode::Point},
        "p_copy_mainLight");
  }
  // Kept from the first renderer that supplies one, so that renderer's pass must live as long as
  // this one is used.
  if (shadowPass == nullptr) shadowPass = renderer.mainLightShadowCasterPass();
  // The full map size, before the halving above; it goes to the receiver unchanged.
  m_ShadowmapWidth = shadows.mainLightShadowmapWidth;
  m_ShadowmapHeight = shadows.mainLightShadowmapHeight;
  ConfigureTarget(p_copy_mainLight);
}

void CopyOpaqueShadowPass::Execute(engine::ScriptableRenderContext& context,
                                   engine::RenderingData& /*data*/) {
  if (shadowPass == nullptr || !p_copy_mainLight) return;
  const auto& map = shadowPass->mainLightShadowmapTexture();
  // A map of one texel is no map: the previous copy stays, and so does the cascade data that
  // belongs to it.
  if (!map || map->width() * map->height() <= 1) return;
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    cmd.CopyTexture(map, 0, 0, map->width(), map->height(),
                    engine::RenderTargetIdentifier::CurrentActive(), 0, 0);
  });
  // Taken after the copy, so if recording throws, the cascade data still belongs to the previous
  // one.
  m_MaxShadowDistance = shadowPass->maxShadowDistanceSq();
  m_CascadeSplitDistances = shadowPass->cascadeSplitDistances();
  m_MainLightShadowMatrices = shadowPass->mainLightShadowMatrices();
}

SetOpaqueShadowPass::SetOpaqueShadowPass(engine::RenderPipeline& pipeline,
                                         engine::RenderPassEvent event)
    : pipeline_(pipeline), m_SupportsBoxFilterForShadows(engine::SupportsBoxFilterForShadows()) {
  renderPassEvent = event;
}

void SetOpaqueShadowPass::Setup(const CopyOpaqueShadowPass* copyer, int cascadeCount) {
  m_copyer = copyer;
  m_ShadowCasterCascadesCount = cascadeCount;
  ConfigureTarget(copyer != nullptr ? copyer->copy() : nullptr);
}

void SetOpaqueShadowPass::Execute(engine::ScriptableRenderContext& context,
                                  engine::RenderingData& data) {
  const engine::Light* light = data.lightData.mainLight;
  // Without a main light there is no shadow strength or type to pass on, so nothing is bound.
  if (light == nullptr || m_copyer == nullptr || !m_copyer->copy()) return;
  engine::MainLightShadowReceiver receiver;
  // CurrentActive is the shadow copy, because Setup configured it as this pass's target.
  receiver.shadowmap = engine::RenderTargetIdentifier::CurrentActive();
  receiver.worldToShadow = m_copyer->mainLightShadowMatrices();
  receiver.splitSpheres = m_copyer->cascadeSplitDistances();
  receiver.maxShadowDistanceSq = m_copyer->maxShadowDistanceSq();
  // The count comes from the current frame, the matrices and spheres from the bake; they agree
  // only while the cascade count is unchanged since then.
  receiver.cascadeCount = m_ShadowCasterCascadesCount;
  receiver.shadowmapWidth = m_copyer->shadowmapWidth();
  receiver.shadowmapHeight = m_copyer->shadowmapHeight();
  // Strength and softness are read from the live light, so they can change without a new bake.
  receiver.shadowStrength = light->shadowStrength;
  receiver.softShadows = light->shadows == engine::LightShadows::Soft;
  receiver.supportsSoftShadows = data.shadowData.supportsSoftShadows;
  receiver.supportsBoxFilterForShadows = m_SupportsBoxFilterForShadows;
  RunCommands(pipeline_, context, RenderTag,
              [&](engine::CommandBuffer& cmd) { receiver.Record(cmd); });
}

CameraMovePass::CameraMovePass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event,
                               std::shared_ptr<engine::Material> material)
    : pipeline_(pipeline), mat(std::move(material)) {
  renderPassEvent = event;
  // The size is fixed here; a later change of screen size does not resize finalRT.
  const auto [width, height] = effects::ScreenSize();
  finalRT = engine::RenderTexture::Create({width, height}, "CameraMove");
}

void CameraMovePass::Setup(std::shared_ptr<engine::RenderTexture> src, float offsetX) {
  source = std::move(src);
  if (mat) mat->SetFloat("_OffsetX", offsetX);
}

void CameraMovePass::Execute(engine::ScriptableRenderContext& context,
                             engine::RenderingData& /*data*/) {
  // finalRT is made only in the constructor, so after Cleanup this pass does nothing until the
  // feature's Create builds a new one.
  if (!source || !mat || !finalRT) return;
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    cmd.Blit(source, finalRT, mat, 0);
    cmd.Blit(finalRT, source, mat, 0);
  });
}

DrawDynamicObjectsPass::DrawDynamicObjectsPass(engine::Engine& engine,
                                               engine::RenderPipeline& pipeline,
                                               engine::RenderPassEvent event)
    : engine_(engine), pipeline_(pipeline) {
  renderPassEvent = event;
}

void DrawDynamicObjectsPass::Execute(engine::ScriptableRenderContext& context,
                                     engine::RenderingData& /*data*/) {
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    // Set explicitly, so drawing does not depend on the target an earlier pass left active.
    cmd.SetRenderTarget(engine::RenderTargetIdentifier::CameraTarget());
    engine_.world().ForEachObject([&](engine::GameObject& object) {
      // An object on layer 3 is drawn when bit 3, value 8, is set in the mask; a mask of 0 draws
      // nothing.
      if (!object.activeInHierarchy() ||
          (layerMask & (1U << static_cast<unsigned>(object.layer()))) == 0) {
        return;
      }
      for (const engine::MeshRenderer* renderer : object.GetComponents<engine::MeshRenderer>()) {
        if (!renderer->mesh) continue;
        // One material per mesh, so setting _MainTex for one cannot change how another is drawn. A
        // mesh without a texture leaves _MainTex as Create made it.
        auto material = engine::Material::Create("DynamicOpaque");
        if (renderer->texture) material->SetTexture("_MainTex", renderer->texture);
        cmd.DrawMesh(renderer->mesh, material);
      }
    });
  });
}
