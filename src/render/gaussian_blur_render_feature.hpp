#pragma once

#include <memory>
#include <string>

#include "platform/engine/color.hpp"
#include "platform/engine/material.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "platform/render/scriptable_renderer_feature.hpp"
#include "render/checked_setting.hpp"

namespace engine {
class RenderPipeline;
class Shader;
}  // namespace engine

// What the renderer asset stores for the Gaussian blur; the pass copies it when it is made.
struct GaussianBlurSettings {
  engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::BeforeRenderingPostProcessing;
  std::string cmdName = "GaussianBlurBuffer";
  std::shared_ptr<const engine::Shader> shader;
  float blurRadius = 3.0F;
  int iterations = 3;
  int rtDownSampleNum = 2;
  engine::Color tintColor{1, 1, 1, 1};
};

// Blurs the interface camera's picture every frame with a separable Gaussian on a reduced
// copy, into a square texture of its own.
class GaussianBlurRenderPass : public engine::ScriptableRenderPass {
 public:
  // Passes of more iterations or deeper reduction than this are held to it.
  static constexpr int kMaxIterations = 64;
  static constexpr int kMaxDownSample = 12;

  GaussianBlurRenderPass(engine::RenderPipeline& pipeline, const GaussianBlurSettings& settings);
  ~GaussianBlurRenderPass() override;

  void SetUp(std::shared_ptr<engine::RenderTexture> src) { _source = std::move(src); }
  void Execute(engine::ScriptableRenderContext& context,
               engine::RenderingData& renderingData) override;
  void OnCleanUp();

  const std::shared_ptr<engine::RenderTexture>& finalRT() const noexcept { return _finalRT; }
  const std::shared_ptr<engine::Material>& material() const noexcept { return _mat; }

 private:
  engine::RenderPipeline& pipeline_;
  effects::CheckedSettings checks_{"GaussianBlurPass"};
  int _blurIterations;
  int _downSampleNum;
  float _blurSpreadSize;
  engine::Color _tintColor;
  std::string _cmdName;
  std::shared_ptr<const engine::Shader> _shader;
  std::shared_ptr<engine::CommandBuffer> _cmd;
  std::shared_ptr<engine::Material> _mat;
  std::shared_ptr<engine::RenderTexture> _source;
  std::shared_ptr<engine::RenderTexture> _finalRT;
};

class GaussianBlurRenderFeature : public engine::ScriptableRendererFeature {
 public:
  using Settings = GaussianBlurSettings;

  explicit GaussianBlurRenderFeature(engine::RenderPipeline& pipeline);

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer,
                       engine::RenderingData& renderingData) override;
  void Dispose(bool disposing) override;

  Settings settings;
  GaussianBlurRenderPass* pass() const noexcept { return pass_.get(); }

 private:
  engine::RenderPipeline& pipeline_;
  std::unique_ptr<GaussianBlurRenderPass> pass_;
};
