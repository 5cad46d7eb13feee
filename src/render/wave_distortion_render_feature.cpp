/*
 * Draws the wave in two stages: the feature decides whether a camera gets the effect and hands the
 * pass its target and controller, then the pass copies the picture aside and draws it back through
 * the material. Create must come before AddRenderPasses, which otherwise queues nothing. The
 * controller's values are read in Execute, so changes made after queuing still count.
 */
#include "render/wave_distortion_render_feature.hpp"

#include "platform/engine/vector4.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "render/wave_distortion_controller.hpp"

WaveDistortionRenderPass::WaveDistortionRenderPass(engine::RenderPipeline& pipeline,
                                                   engine::RenderPassEvent event,
                                                   std::string cmdName,
                                                   std::shared_ptr<engine::Material> material)
    : pipeline_(pipeline), _cmdName(std::move(cmdName)), _mat(std::move(material)) {
  renderPassEvent = event;
}

void WaveDistortionRenderPass::Setup(std::shared_ptr<engine::RenderTexture> src,
                                     WaveDistortionController* controller) {
  _source = std::move(src);
  _controller = controller;
}

void WaveDistortionRenderPass::Execute(engine::ScriptableRenderContext& context,
                                       engine::RenderingData& renderingData) {
  WaveDistortionController* c = _controller.Get();
  // The controller is looked up again, as it may be gone since Setup; without it, a material or a
  // target, the picture stays as it is.
  if (c == nullptr || !_mat || !_source) return;
  _cmd = pipeline_.commandBuffers().Get(_cmdName);
  _mat->SetFloat("_Factor", c->factor);
  _mat->SetVector("_StartPos", engine::Vector4{c->startPos.x, c->startPos.y, 0, 0});
  _mat->SetFloat("_WaveLength", c->waveLength);
  _mat->SetFloat("_Strength", c->strength);
  _mat->SetFloat("_RingNum", c->ringNum);
  _mat->SetFloat("_Disappear", c->disappear);
  _mat->SetFloat("_IsFlexible", c->isFlexible ? 1.0F : 0.0F);
  const auto& camera = renderingData.cameraData;
  _cmd->GetTemporaryRT(tempRT, {camera.pixelWidth, camera.pixelHeight});
  // The picture is copied first because the material's draw writes to the very texture it distorts
  // and needs an unchanged source to read.
  _cmd->Blit(_source, tempRT);
  _cmd->Blit(tempRT, _source, _mat, 0);
  _cmd->ReleaseTemporaryRT(tempRT);
  context.ExecuteCommandBuffer(*_cmd);
  pipeline_.commandBuffers().Release(_cmd);
  _cmd.reset();
}

WaveDistortionRenderFeature::WaveDistortionRenderFeature(engine::RenderPipeline& pipeline)
    : pipeline_(pipeline) {}

void WaveDistortionRenderFeature::Create() {
  name = "DistortionWavePass";
  // The pass takes the event, command name and material as they stand now; replacing them on the
  // feature later has no effect until Create runs again.
  pass_ = std::make_unique<WaveDistortionRenderPass>(pipeline_, renderPassEvent, cmdName, material);
}

void WaveDistortionRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                                  engine::RenderingData& renderingData) {
  const auto& camera = renderingData.cameraData;
  if (camera.isSceneViewCamera || camera.isPreviewCamera || camera.name != "UICamera") return;
  WaveDistortionController* c = controller.Get();
  if (c == nullptr || !c->effectEnabled || !pass_) return;
  pass_->Setup(renderer.cameraColorTarget(), c);
  // The renderer gets a bare pointer and the feature keeps ownership, so the pass must live until
  // the queue is done with it.
  renderer.EnqueuePass(pass_.get());
}

void WaveDistortionRenderFeature::Dispose(bool /*disposing*/) { pass_.reset(); }

// Leaves out the camera and pass tests of AddRenderPasses, so it can be true when nothing is
// queued.
bool WaveDistortionRenderFeature::LooksAtFrame() const {
  const WaveDistortionController* c = controller.Get();
  return c != nullptr && c->effectEnabled;
}
