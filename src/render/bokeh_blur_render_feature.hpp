/*
 * Holds the settings, the pass and the feature of the bokeh blur. The feature owns the pass and
 * makes it from its public settings in Create; for each camera it accepts, it gives the pass a
 * source through SetUp, and the result is read through finalRT. Both keep a reference to the
 * pipeline, which must outlive them.
 */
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

// What the renderer asset stores for the bokeh blur; the pass copies it when it is made.
struct BokehBlurSettings {
  engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::BeforeRenderingPostProcessing;
  std::string cmdName = "BokehBlurBuffer";
  std::shared_ptr<const engine::Shader> shader;
  float blurRadius = 5.0F;
  int iteration = 32;
  // Divides the camera's width and height; values below 1 are raised to 1, so the picture is never
  // enlarged.
  float rtDownScaling = 2.0F;
  engine::Color tintColor{1, 1, 1, 1};
};

// A golden-angle bokeh of every game camera's picture (not the interface's), into a square
// texture of its own.
class BokehBlurRenderPass : public engine::ScriptableRenderPass {
 public:
  static constexpr int kMaxIteration = 256;

  BokehBlurRenderPass(engine::RenderPipeline& pipeline, const BokehBlurSettings& settings);
  ~BokehBlurRenderPass() override;

  void SetUp(std::shared_ptr<engine::RenderTexture> src) { _source = std::move(src); }
  void Execute(engine::ScriptableRenderContext& context,
               engine::RenderingData& renderingData) override;
  void OnCleanUp();

  // Empty after OnCleanUp; a caller that copied the pointer keeps the texture alive beyond that.
  const std::shared_ptr<engine::RenderTexture>& finalRT() const noexcept { return _finalRT; }
  const std::shared_ptr<engine::Material>& material() const noexcept { return _material; }

 private:
  engine::RenderPipeline& pipeline_;
  // Must stay above the three numbers below: members are initialised in declaration order, and
  // their initialisers call checks_.
  effects::CheckedSettings checks_{"BokehBlurBlurPass"};
  int _iteration;
  float _blurRadius;
  float _rtDownScaling;
  engine::Color _tintColor;
  std::string _cmdName;
  std::shared_ptr<const engine::Shader> _shader;
  std::shared_ptr<engine::CommandBuffer> _cmd;
  std::shared_ptr<engine::Material> _material;
  // Set by SetUp before each enqueue and not cleared afterwards, so the pass shares ownership of
  // the last camera target.
  std::shared_ptr<engine::RenderTexture> _source;
  std::shared_ptr<engine::RenderTexture> _finalRT;
};

class BokehBlurRenderFeature : public engine::ScriptableRendererFeature {
 public:
  using Settings = BokehBlurSettings;

  explicit BokehBlurRenderFeature(engine::RenderPipeline& pipeline);

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer,
                       engine::RenderingData& renderingData) override;
  void Dispose(bool disposing) override;

  Settings settings;
  // Null before Create and after Dispose; Create replaces the pass, so do not keep the pointer.
  BokehBlurRenderPass* pass() const noexcept { return pass_.get(); }

 private:
  engine::RenderPipeline& pipeline_;
  std::unique_ptr<BokehBlurRenderPass> pass_;
};
