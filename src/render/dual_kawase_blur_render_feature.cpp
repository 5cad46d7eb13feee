/*
 * Blurs a camera's colour target on request: the picture is shrunk level by level, enlarged again
 * through the same textures and left in BlurMask::RT. Create builds the pass from the feature's
 * fields. AddRenderPasses takes the request by lowering BlurMask::NeedRenew, gives the pass its
 * source and enqueues it; Execute then records and submits the blits. Textures and command buffer
 * are held from construction until OnCleanUp, after which Execute returns at once.
 */
#include "render/dual_kawase_blur_render_feature.hpp"

#include <algorithm>

#include "platform/engine/device_profile.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "render/blur_mask.hpp"
#include "render/screen_size.hpp"

DualKawaseBlurRenderPass::DualKawaseBlurRenderPass(
    engine::RenderPipeline& pipeline, std::shared_ptr<const DualKawaseBlurSettings> settings,
    engine::RenderPassEvent event, const std::string& cmdName,
    std::shared_ptr<engine::Material> material)
    : pipeline_(pipeline), _settings(std::move(settings)), _mat(std::move(material)) {
  renderPassEvent = event;
  _cmd = pipeline_.commandBuffers().Get(cmdName);
  const auto [width, height] = effects::ScreenSize();
  // The result and the levels live as long as the pass, so they are the pass's own textures
  // rather than the pool's (which reports a texture kept past its frame).
  _finalRT = engine::RenderTexture::Create({std::max(1, width / 2), std::max(1, height / 2)},
                                           "DualKawaseBlur final");
  // At least one level must exist, as Execute reads _pyramid[0] for the final blit. On a 1920 ×
  // 1080 screen four levels are 960 × 540, 480 × 270, 240 × 135 and 120 × 67; the max with 1 keeps
  // a deep level of a small screen from having a zero side.
  const int levels = checks_.Int("iteration", _settings->iteration, 1, kMaxIteration);
  for (int i = 0; i < levels; ++i) {
    _pyramid.push_back({engine::RenderTexture::Create(
        {std::max(1, width >> (i + 1)), std::max(1, height >> (i + 1))},
        "DualKawaseBlur level " + std::to_string(i))});
  }
}

DualKawaseBlurRenderPass::~DualKawaseBlurRenderPass() { OnCleanUp(); }

void DualKawaseBlurRenderPass::Execute(engine::ScriptableRenderContext& context,
                                       engine::RenderingData& /*renderingData*/) {
  if (!_source || !_mat || !_cmd || _pyramid.empty()) return;
  _cmd->Clear();
  _mat->SetFloat("_Offset", checks_.Float("blurRadius", _settings->blurRadius, 0, 0, 512));
  _mat->SetColor("_TintColor", engine::Color{1, 1, 1, 1});
  // The levels were made at construction: a later, larger iteration uses what exists.
  const int levels = std::min(checks_.Int("iteration", _settings->iteration, 1, kMaxIteration),
                              static_cast<int>(_pyramid.size()));
  engine::RenderTargetIdentifier last = _source;
  for (int i = 0; i < levels; ++i) {
    _cmd->Blit(last, _pyramid[static_cast<std::size_t>(i)].down, _mat, 0);
    last = _pyramid[static_cast<std::size_t>(i)].down;
  }
  // Walks back up, overwriting each level with the enlarged one below it. With four levels the
  // blits go 3 to 2, 2 to 1 and 1 to 0; with one level the loop is skipped and level 0 goes
  // straight to the final blit.
  for (int i = levels - 2; i >= 0; --i) {
    _cmd->Blit(_pyramid[static_cast<std::size_t>(i) + 1].down,
               _pyramid[static_cast<std::size_t>(i)].down, _mat, 1);
  }
  _mat->SetColor("_TintColor", _settings->tintColor);
  _cmd->Blit(_pyramid[0].down, _finalRT, _mat, 1);
  BlurMask::RT = _finalRT;
  context.ExecuteCommandBuffer(*_cmd);
  _cmd->Clear();
}

// Runs twice when Dispose is followed by the destructor, so the command buffer is released only
// while _cmd is still set.
void DualKawaseBlurRenderPass::OnCleanUp() {
  _pyramid.clear();
  _finalRT.reset();
  if (_cmd) pipeline_.commandBuffers().Release(_cmd);
  _cmd.reset();
}

DualKawaseBlurRenderFeature::DualKawaseBlurRenderFeature(engine::RenderPipeline& pipeline)
    : pipeline_(pipeline) {}

void DualKawaseBlurRenderFeature::Create() {
  name = "DualKawaseBlurPass";
  // The new pass is fully built before the old one, if there is one, is destroyed.
  pass_ = std::make_unique<DualKawaseBlurRenderPass>(pipeline_, settings, renderPassEvent, cmdName,
                                                     material);
}

void DualKawaseBlurRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                                  engine::RenderingData& renderingData) {
  const auto& camera = renderingData.cameraData;
  // Returning before the flag is touched leaves the request standing for the UI camera.
  if (camera.isSceneViewCamera || camera.name != "UICamera") return;
  if (!BlurMask::NeedRenew || !pass_) return;
  BlurMask::NeedRenew = false;
  pass_->SetUp(renderer.cameraColorTarget());
  renderer.EnqueuePass(pass_.get());
}

void DualKawaseBlurRenderFeature::Dispose(bool /*disposing*/) {
  if (pass_) pass_->OnCleanUp();
  pass_.reset();
}

bool DualKawaseBlurRenderFeature::LooksAtFrame() const { return BlurMask::NeedRenew; }
