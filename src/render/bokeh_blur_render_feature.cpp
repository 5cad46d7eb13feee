/*
 * Blurs a game camera's picture into the pass's own texture: the feature hands the camera's colour
 * target to the pass and enqueues it, and the pass shrinks the picture, then blurs the small copy
 * with its material. Create must run first, because AddRenderPasses does nothing without a pass.
 * Settings are read only when Create makes the pass, so a later change takes effect at the next
 * Create.
 */
#include "render/bokeh_blur_render_feature.hpp"

#include <algorithm>

#include "platform/engine/vector4.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "platform/render/shader.hpp"
#include "render/screen_size.hpp"

// The numbers pass through checks_, so an iteration of 300 becomes 256 and a radius that is not
// finite becomes 0. Without a shader no material is made and Execute returns at once.
BokehBlurRenderPass::BokehBlurRenderPass(engine::RenderPipeline& pipeline,
                                         const BokehBlurSettings& settings)
    : pipeline_(pipeline),
      _iteration(checks_.Int("iteration", settings.iteration, 0, kMaxIteration)),
      _blurRadius(checks_.Float("blurRadius", settings.blurRadius, 0, 0, 512)),
      _rtDownScaling(checks_.Float("rtDownScaling", settings.rtDownScaling, 2, 1, 4096)),
      _tintColor(settings.tintColor),
      _cmdName(settings.cmdName),
      _shader(settings.shader) {
  renderPassEvent = settings.renderPassEvent;
  _cmd = pipeline_.commandBuffers().Get(_cmdName);
  if (_shader) _material = engine::Material::Create(_shader, _shader->name());
  const auto [width, height] = effects::ScreenSize();
  _finalRT = engine::RenderTexture::Create({width, width}, "BokehBlur final");
}

BokehBlurRenderPass::~BokehBlurRenderPass() { OnCleanUp(); }

void BokehBlurRenderPass::Execute(engine::ScriptableRenderContext& context,
                                  engine::RenderingData& renderingData) {
  if (!_source || !_material || !_cmd) return;
  const auto& camera = renderingData.cameraData;
  const int w = std::max(1, camera.pixelWidth);
  const int h = std::max(1, camera.pixelHeight);
  // The same list serves every frame, so it must be empty before recording or old commands would
  // run again.
  _cmd->Clear();
  // The rotation by the golden angle (cos, sin, -sin, cos).
  _material->SetVector("_GoldenRot",
                       engine::Vector4{-0.7373688F, 0.6754904F, -0.6754904F, -0.7373688F});
  _material->SetVector("_Params",
                       engine::Vector4{static_cast<float>(_iteration), _blurRadius,
                                       1.0F / static_cast<float>(w), 1.0F / static_cast<float>(h)});
  _material->SetColor("_TintColor", _tintColor);
  // A 1920 by 1080 camera with scaling 2 gives 960 by 540; with 4096 both divisions truncate to 0
  // and max raises them to 1.
  _cmd->GetTemporaryRT("_Blur",
                       {std::max(1, static_cast<int>(static_cast<float>(w) / _rtDownScaling)),
                        std::max(1, static_cast<int>(static_cast<float>(h) / _rtDownScaling))});
  _cmd->Blit(_source, "_Blur");
  _cmd->Blit("_Blur", _finalRT, _material, 0);
  _cmd->ReleaseTemporaryRT("_Blur");
  context.ExecuteCommandBuffer(*_cmd);
  _cmd->Clear();
}

// May run twice, from Dispose and then from the destructor: the reset _cmd keeps the list from
// being released to the pool a second time.
void BokehBlurRenderPass::OnCleanUp() {
  _material.reset();
  _finalRT.reset();
  if (_cmd) pipeline_.commandBuffers().Release(_cmd);
  _cmd.reset();
}

BokehBlurRenderFeature::BokehBlurRenderFeature(engine::RenderPipeline& pipeline)
    : pipeline_(pipeline) {}

void BokehBlurRenderFeature::Create() {
  name = "BokehBlurBlurPass";
  pass_ = std::make_unique<BokehBlurRenderPass>(pipeline_, settings);
}

void BokehBlurRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                             engine::RenderingData& renderingData) {
  const auto& camera = renderingData.cameraData;
  if (camera.isSceneViewCamera || camera.isPreviewCamera || camera.name == "UICamera") return;
  if (!pass_) return;
  pass_->SetUp(renderer.cameraColorTarget());
  renderer.EnqueuePass(pass_.get());
}

void BokehBlurRenderFeature::Dispose(bool /*disposing*/) {
  if (pass_) pass_->OnCleanUp();
  pass_.reset();
}
