/*
 * Declares the bloom settings, the pass that draws with them and the feature that owns the pass.
 * The feature's Create must run before AddRenderPasses has anything to enqueue, and Dispose takes
 * the pass away again. Feature and pass hold the same settings object, which the pass can only
 * read.
 */
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/material.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "platform/render/scriptable_renderer_feature.hpp"
#include "render/checked_setting.hpp"

namespace engine {
class RenderPipeline;
class Shader;
}  // namespace engine

// What the renderer asset stores for the bloom; shared with the pass, so edits (by the
// controller) apply at the next frame.
struct BloomSettings {
  engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterRenderingPostProcessing;
  std::string cmdName = "BloomBuffer";
  // Without a shader the pass gets no material and skips its drawing.
  std::shared_ptr<const engine::Shader> bloomShader;
  bool useBloom = true;
  float blurRadius = 5.0F;
  int iteration = 4;
  // Divides the camera's width and height, so larger values mean smaller blur textures.
  float rtDownScaling = 2.0F;
  float bloomThreshold = 0.5F;
  float bloomIntensity = 0.5F;
};

// A glow around what is brighter than the threshold, on every game camera after its
// post-processing.
class BloomRenderPass : public engine::ScriptableRenderPass {
 public:
  static constexpr int MaxPyramidSize = 16;
  struct Level {
    std::string down;
    std::string up;
  };

  BloomRenderPass(engine::RenderPipeline& pipeline, std::shared_ptr<const BloomSettings> settings);
  ~BloomRenderPass() override;

  void Setup(std::shared_ptr<engine::RenderTexture> src) { _source = std::move(src); }
  void Execute(engine::ScriptableRenderContext& context,
               engine::RenderingData& renderingData) override;
  // Drops the material, after which Execute returns early; the destructor calls it too, and a
  // repeated call has no effect.
  void OnCleanup();

  const std::shared_ptr<engine::Material>& material() const noexcept { return _material; }

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<const BloomSettings> _settings;
  std::shared_ptr<engine::CommandBuffer> _cmd;
  std::shared_ptr<engine::Material> _material;
  std::shared_ptr<engine::RenderTexture> _source;
  // Holds only texture names, built once; the textures themselves are requested and released
  // within each Execute.
  std::array<Level, MaxPyramidSize> _pyramid;
  effects::CheckedSettings checks_{"BloomPass"};
};

class BloomRenderFeature : public engine::ScriptableRendererFeature {
 public:
  using Settings = BloomSettings;

  explicit BloomRenderFeature(engine::RenderPipeline& pipeline);

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer,
                       engine::RenderingData& renderingData) override;
  void Dispose(bool disposing) override;

  // Edit the object in place: pointing this at another one after Create leaves the pass reading
  // the old settings.
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  // Null before Create and after Dispose. The feature keeps ownership, so the pointer must not
  // outlive either a Dispose or another Create.
  BloomRenderPass* pass() const noexcept { return pass_.get(); }

 private:
  engine::RenderPipeline& pipeline_;
  std::unique_ptr<BloomRenderPass> pass_;
};
