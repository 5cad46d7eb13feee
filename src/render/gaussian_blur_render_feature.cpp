/*
 * Blurs one camera's picture into a square texture that other code reads through finalRT(). The
 * feature builds the pass from its settings in Create, then hands it the renderer's colour target
 * and queues it in AddRenderPasses. Execute records the whole blur into one command buffer and
 * submits it. The material, buffer and result live from the pass's construction until OnCleanUp.
 */
#include "render/gaussian_blur_render_feature.hpp"

#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "render/screen_size.hpp"

GaussianBlurRenderPass::GaussianBlurRenderPass(engine::RenderPipeline& pipeline,
                                               const GaussianBlurSettings& settings)
    : pipeline_(pipeline),
      _blurIterations(checks_.Int("iterations", settings.iterations, 0, kMaxIterations)),
      _downSampleNum(checks_.Int("rtDownSampleNum", settings.rtDownSampleNum, 0, kMaxDownSample)),
      _blurSpreadSize(checks_.Float("blurRadius", settings.blurRadius, 0, 0, 512)),
      _tintColor(settings.tintColor),
      _cmdName(settings.cmdName),
      _shader(settings.shader) {
  // Without a shader there is no material, and Execute then returns before recording anything.
  renderPassEvent = settings.renderPassEvent;
  _cmd = pipeline_.commandBuffers().Get(_cmdName);
  if (_shader) _mat = engine::Material::Create(_shader, _shader->name());
  const auto [width, height] = effects::ScreenSize();
  // Square, the screen's width both ways, as the content that reads it expects.
  _finalRT = engine::RenderTexture::Create({width, width}, "GaussianBlur final");
}

GaussianBlurRenderPass::~GaussianBlurRenderPass() { OnCleanUp(); }

void GaussianBlurRenderPass::Execute(engine::ScriptableRenderContext& context,
                                     engine::RenderingData& renderingData) {
  const auto& camera = renderingData.cameraData;
  if (camera.isSceneViewCamera || camera.name != "UICamera") return;
  if (!_source || !_mat || !_cmd) return;
  const auto [width, height] = effects::ScreenSize();
  // A deep shift can reach zero, as 1920 >> 12 does, so each side is held to at least one pixel.
  engine::RenderTextureDescriptor working{std::max(1, width >> _downSampleNum),
                                          std::max(1, height >> _downSampleNum)};
  const float downScale = static_cast<float>(1 << _downSampleNum);
  _cmd->Clear();
  _mat->SetColor("_TintColor", _tintColor);
  // The spread is in full-size pixels, so it shrinks with the copy: 3.0 at two halvings gives
  // 0.75, and the iterations below use 0.75, 1.75 and 2.75.
  _mat->SetFloat("_DownSampleValue", _blurSpreadSize / downScale);
  _cmd->GetTemporaryRT("_BlurHorizontal", working);
  _cmd->GetTemporaryRT("_BlurVertical", working);
  _cmd->Blit(_source, "_BlurHorizontal", _mat, 0);
  // An iteration ends back in _BlurHorizontal, so the final copy reads the right texture even with
  // zero iterations.
  for (int i = 0; i < _blurIterations; ++i) {
    // Each blit carries the material's values as they are when it is recorded.
    _mat->SetFloat("_DownSampleValue", _blurSpreadSize / downScale + static_cast<float>(i));
    _cmd->Blit("_BlurHorizontal", "_BlurVertical", _mat, 1);
    _cmd->Blit("_BlurVertical", "_BlurHorizontal", _mat, 2);
  }
  _cmd->Blit("_BlurHorizontal", _finalRT);
  _cmd->ReleaseTemporaryRT("_BlurHorizontal");
  _cmd->ReleaseTemporaryRT("_BlurVertical");
  context.ExecuteCommandBuffer(*_cmd);
  _cmd->Clear();
}

void GaussianBlurRenderPass::OnCleanUp() {
  _mat.reset();
  _finalRT.reset();
  // Runs twice when the feature disposes the pass, once directly and once from the destructor; the
  // null test keeps the buffer from being released again.
  if (_cmd) pipeline_.commandBuffers().Release(_cmd);
  _cmd.reset();
}

GaussianBlurRenderFeature::GaussianBlurRenderFeature(engine::RenderPipeline& pipeline)
    : pipeline_(pipeline) {}

void GaussianBlurRenderFeature::Create() {
  name = "GaussianBlurPass";
  pass_ = std::make_unique<GaussianBlurRenderPass>(pipeline_, settings);
}

void GaussianBlurRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                                engine::RenderingData& /*renderingData*/) {
  if (!pass_) return;
  pass_->SetUp(renderer.cameraColorTarget());
  // The renderer gets a bare pointer; the feature keeps ownership.
  renderer.EnqueuePass(pass_.get());
}

void GaussianBlurRenderFeature::Dispose(bool /*disposing*/) {
  if (pass_) pass_->OnCleanUp();
  pass_.reset();
}
