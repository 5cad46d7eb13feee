/*
 * Draws the glow with one command buffer: the bright parts go into a reduced texture, are blurred
 * down a chain of shrinking textures, brought back up through it and combined with the camera's
 * picture. The feature creates the pass, hands it the camera's colour target and enqueues it. The
 * pass draws nothing while bloom is off or its material or source is missing.
 */
#include "render/bloom_render_feature.hpp"

#include <algorithm>

#include "platform/render/render_pipeline.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "platform/render/shader.hpp"

BloomRenderPass::BloomRenderPass(engine::RenderPipeline& pipeline,
                                 std::shared_ptr<const BloomSettings> settings)
    : pipeline_(pipeline), _settings(std::move(settings)) {
  // The event and the shader are read only in this constructor, so a change to either takes effect
  // when Create builds a new pass.
  renderPassEvent = _settings->renderPassEvent;
  if (_settings->bloomShader) {
    _material = engine::Material::Create(_settings->bloomShader, _settings->bloomShader->name());
  }
  for (int i = 0; i < MaxPyramidSize; ++i) {
    _pyramid[static_cast<std::size_t>(i)] = {"_BlurMipDown" + std::to_string(i),
                                             "_BlurMipUp" + std::to_string(i)};
  }
}

BloomRenderPass::~BloomRenderPass() { OnCleanup(); }

void BloomRenderPass::Execute(engine::ScriptableRenderContext& context,
                              engine::RenderingData& renderingData) {
  const BloomSettings& s = *_settings;
  if (!s.useBloom || !_material || !_source) return;
  _cmd = pipeline_.commandBuffers().Get(s.cmdName);
  _material->SetFloat("_Offset", checks_.Float("blurRadius", s.blurRadius, 0, 0, 512));
  _material->SetColor("_TintColor", engine::Color{1, 1, 1, 1});
  _material->SetFloat("_BloomThreshold",
                      checks_.Float("bloomThreshold", s.bloomThreshold, 1, 0, 16));
  _material->SetFloat("_BloomIntensity",
                      checks_.Float("bloomIntensity", s.bloomIntensity, 0, 0, 64));
  // The result sizes the loops below and indexes _pyramid, so it must stay between 1 and
  // MaxPyramidSize.
  const int iteration = checks_.Int("iteration", s.iteration, 1, MaxPyramidSize);
  const float scaling = checks_.Float("rtDownScaling", s.rtDownScaling, 2, 1, 4096);
  const auto& camera = renderingData.cameraData;
  // A 1920x1080 camera with a scaling of 2 works at 960x540; the lower bound of 1 keeps a large
  // scaling from giving an empty texture.
  const int workWidth =
      std::max(1, static_cast<int>(static_cast<float>(camera.pixelWidth) / scaling));
  const int workHeight =
      std::max(1, static_cast<int>(static_cast<float>(camera.pixelHeight) / scaling));
  int w = workWidth;
  int h = workHeight;

  _cmd->GetTemporaryRT("_Bloom_BrightRT", {w, h});
  _cmd->Blit(_source, "_Bloom_BrightRT", _material, 0);
  std::string last = "_Bloom_BrightRT";
  // Halving comes after each level, so level 0 keeps the working size: from 960x540, four levels
  // are 960x540, 480x270, 240x135 and 120x67.
  for (int i = 0; i < iteration; ++i) {
    const Level& level = _pyramid[static_cast<std::size_t>(i)];
    _cmd->GetTemporaryRT(level.down, {w, h});
    _cmd->GetTemporaryRT(level.up, {w, h});
    _cmd->Blit(last, level.down, _material, 1);
    last = level.down;
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  std::string u = _pyramid[static_cast<std::size_t>(iteration) - 1].down;
  // The smallest level is already in u, so the climb starts one above it. Four levels go from down
  // 3 through up 2, up 1 and up 0; with a single level the loop is skipped and down 0 is used
  // directly.
  for (int i = iteration - 2; i >= 0; --i) {
    const Level& level = _pyramid[static_cast<std::size_t>(i)];
    _cmd->Blit(u, level.up, _material, 2);
    u = level.up;
  }
  _cmd->GetTemporaryRT("_Bloom_BlurRT", {workWidth, workHeight});
  _cmd->Blit(u, "_Bloom_BlurRT", _material, 2);
  _cmd->SetGlobalTexture("_Bloom", "_Bloom_BlurRT");
  // At the camera's full size: a reduced copy would blur the whole picture, glow or not.
  _cmd->GetTemporaryRT("_Bloom_FinalRT", {camera.pixelWidth, camera.pixelHeight});
  // The final blit writes into _source, so the picture it reads must come from a separate copy.
  _cmd->Blit(_source, "_Bloom_FinalRT");
  _cmd->Blit("_Bloom_FinalRT", _source, _material, 3);

  _cmd->ReleaseTemporaryRT("_Bloom_BrightRT");
  // Uses the same checked count as the loop that requested the textures, so each request has its
  // release.
  for (int i = 0; i < iteration; ++i) {
    _cmd->ReleaseTemporaryRT(_pyramid[static_cast<std::size_t>(i)].down);
    _cmd->ReleaseTemporaryRT(_pyramid[static_cast<std::size_t>(i)].up);
  }
  _cmd->ReleaseTemporaryRT("_Bloom_BlurRT");
  _cmd->ReleaseTemporaryRT("_Bloom_FinalRT");
  context.ExecuteCommandBuffer(*_cmd);
  pipeline_.commandBuffers().Release(_cmd);
  _cmd.reset();
}

void BloomRenderPass::OnCleanup() { _material.reset(); }

BloomRenderFeature::BloomRenderFeature(engine::RenderPipeline& pipeline) : pipeline_(pipeline) {}

void BloomRenderFeature::Create() {
  name = "BloomPass";
  pass_ = std::make_unique<BloomRenderPass>(pipeline_, settings);
}

void BloomRenderFeature::AddRenderPasses(engine::ScriptableRenderer& renderer,
                                         engine::RenderingData& renderingData) {
  const auto& camera = renderingData.cameraData;
  // The interface camera is recognised by its exact name; renaming it would give it bloom too.
  if (camera.isSceneViewCamera || camera.isPreviewCamera || camera.name == "UICamera") return;
  if (!pass_) return;
  // Setup comes before enqueuing because Execute reads and writes the target stored here.
  pass_->Setup(renderer.cameraColorTarget());
  renderer.EnqueuePass(pass_.get());
}

void BloomRenderFeature::Dispose(bool /*disposing*/) {
  if (pass_) pass_->OnCleanup();
  pass_.reset();
}
