#include "render/copy_opaque_passes.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "render/screen_size.hpp"

namespace {

// Takes a command list named `tag`, lets `record` fill it, runs it and gives it back.
template <class F>
void RunCommands(engine::RenderPipeline& pipeline, engine::ScriptableRenderContext& context,
                 const char* tag, F&& record) {
  auto cmd = pipeline.commandBuffers().Get(tag);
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

void CopyOpaqueShadowPass::Setup(const engine::RenderingData& data, int cascadeCount) {
  shadowMap_ = data.cameraData.shadowTarget;
  if (!shadowMap_) return;
  if (!p_copy_mainLight) {
    const int w = shadowMap_->width();
    const int h = cascadeCount == 2 ? std::max(1, shadowMap_->height() / 2) : shadowMap_->height();
    p_copy_mainLight = engine::RenderTexture::Create(
        {w, h, engine::RenderTextureFormat::Depth, 16, engine::FilterMode::Point},
        "p_copy_mainLight");
  }
  m_ShadowmapWidth = shadowMap_->width();
  m_ShadowmapHeight = shadowMap_->height();
}

void CopyOpaqueShadowPass::Execute(engine::ScriptableRenderContext& context,
                                   engine::RenderingData& /*data*/) {
  // A shadow map of one texel is no shadow map: the previous copy stays.
  if (!shadowMap_ || !p_copy_mainLight || !mat || m_ShadowmapWidth * m_ShadowmapHeight <= 1) return;
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    cmd.SetRenderTarget(p_copy_mainLight);
    cmd.Blit(shadowMap_, p_copy_mainLight, mat, 0);
  });
}

SetOpaqueShadowPass::SetOpaqueShadowPass(engine::RenderPipeline& pipeline,
                                         engine::RenderPassEvent event)
    : pipeline_(pipeline) {
  renderPassEvent = event;
}

void SetOpaqueShadowPass::Execute(engine::ScriptableRenderContext& context,
                                  engine::RenderingData& /*data*/) {
  if (m_copyer == nullptr || !m_copyer->copy()) return;
  RunCommands(pipeline_, context, RenderTag, [&](engine::CommandBuffer& cmd) {
    cmd.SetGlobalTexture("_MainLightShadowmapTexture", m_copyer->copy());
  });
}

CameraMovePass::CameraMovePass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event,
                               std::shared_ptr<engine::Material> material)
    : pipeline_(pipeline), mat(std::move(material)) {
  renderPassEvent = event;
  const auto [width, height] = effects::ScreenSize();
  finalRT = engine::RenderTexture::Create({width, height}, "CameraMove");
}

void CameraMovePass::Setup(std::shared_ptr<engine::RenderTexture> src, float offsetX) {
  source = std::move(src);
  if (mat) mat->SetFloat("_OffsetX", offsetX);
}

void CameraMovePass::Execute(engine::ScriptableRenderContext& context,
                             engine::RenderingData& /*data*/) {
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
    cmd.SetRenderTarget(engine::RenderTargetIdentifier::CameraTarget());
    engine_.world().ForEachObject([&](engine::GameObject& object) {
      if (!object.activeInHierarchy() ||
          (layerMask & (1U << static_cast<unsigned>(object.layer()))) == 0) {
        return;
      }
      for (const engine::MeshRenderer* renderer : object.GetComponents<engine::MeshRenderer>()) {
        if (!renderer->mesh) continue;
        auto material = engine::Material::Create("DynamicOpaque");
        if (renderer->texture) material->SetTexture("_MainTex", renderer->texture);
        cmd.DrawMesh(renderer->mesh, material);
      }
    });
  });
}
