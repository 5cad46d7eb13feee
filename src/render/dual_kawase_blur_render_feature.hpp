#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/material.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "platform/render/scriptable_renderer_feature.hpp"
#include "render/checked_setting.hpp"

namespace engine {
class RenderPipeline;
}

// What the renderer asset stores for the dual Kawase blur; the pass reads it at every blur.
struct DualKawaseBlurSettings {
  float blurRadius = 5.0F;
  int iteration = 4;
  engine::Color tintColor{1, 1, 1, 1};
};

// Blurs the camera's picture into a half-size pyramid and back up, on request, and publishes
// the result through BlurMask.
class DualKawaseBlurRenderPass : public engine::ScriptableRenderPass {
 public:
  struct Level {
    std::shared_ptr<engine::RenderTexture> down;
  };
  // The deepest pyramid built; deeper levels would all be 1 × 1.
  static constexpr int kMaxIteration = 16;

  DualKawaseBlurRenderPass(engine::RenderPipeline& pipeline,
                           std::shared_ptr<const DualKawaseBlurSettings> settings,
                           engine::RenderPassEvent event, const std::string& cmdName,
                           std::shared_ptr<engine::Material> material);
  ~DualKawaseBlurRenderPass() override;

  void SetUp(std::shared_ptr<engine::RenderTexture> src) { _source = std::move(src); }
  void Execute(engine::ScriptableRenderContext& context,
               engine::RenderingData& renderingData) override;
  void OnCleanUp();

  const std::vector<Level>& pyramid() const noexcept { return _pyramid; }
  const std::shared_ptr<engine::RenderTexture>& finalRT() const noexcept { return _finalRT; }

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<const DualKawaseBlurSettings> _settings;
  std::shared_ptr<engine::CommandBuffer> _cmd;
  std::shared_ptr<engine::Material> _mat;
  std::shared_ptr<engine::RenderTexture> _source;
  std::shared_ptr<engine::RenderTexture> _finalRT;
  std::vector<Level> _pyramid;
  effects::CheckedSettings checks_{"DualKawaseBlurPass"};
};

class DualKawaseBlurRenderFeature : public engine::ScriptableRendererFeature {
 public:
  using Settings = DualKawaseBlurSettings;

  explicit DualKawaseBlurRenderFeature(engine::RenderPipeline& pipeline);

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer,
                       engine::RenderingData& renderingData) override;
  void Dispose(bool disposing) override;
  bool LooksAtFrame() const override;

  std::string cmdName = "DualKawaseBlurBuffer";
  engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::BeforeRenderingPostProcessing;
  std::shared_ptr<engine::Material> material;
  // Shared with the pass: edits apply at the next blur.
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();

  DualKawaseBlurRenderPass* pass() const noexcept { return pass_.get(); }

 private:
  engine::RenderPipeline& pipeline_;
  std::unique_ptr<DualKawaseBlurRenderPass> pass_;
};
