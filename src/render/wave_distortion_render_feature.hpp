/*
 * Declares the wave's pass and the feature that owns it. The feature builds the pass in Create,
 * refills it through Setup for each camera it accepts and drops it in Dispose. Both refer to the
 * controller weakly, so a destroyed one turns the effect off rather than leaving a dangling
 * pointer.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/engine/material.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "platform/render/scriptable_renderer_feature.hpp"

namespace engine {
class RenderPipeline;
}

class WaveDistortionController;

// Ripples the interface camera's picture with the controller's wave, after post-processing.
class WaveDistortionRenderPass : public engine::ScriptableRenderPass {
 public:
  WaveDistortionRenderPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event,
                           std::string cmdName, std::shared_ptr<engine::Material> material);

  // Call before Execute: it replaces the target and controller of the last use.
  void Setup(std::shared_ptr<engine::RenderTexture> src, WaveDistortionController* controller);
  void Execute(engine::ScriptableRenderContext& context,
               engine::RenderingData& renderingData) override;
  void OnCleanup() {}

 private:
  // Held by reference, so the pipeline must outlive the pass.
  engine::RenderPipeline& pipeline_;
  // Filled and emptied within Execute; null between runs.
  std::shared_ptr<engine::CommandBuffer> _cmd;
  std::string _cmdName;
  std::shared_ptr<engine::Material> _mat;
  engine::WeakRef<WaveDistortionController> _controller;
  std::shared_ptr<engine::RenderTexture> _source;
  std::string tempRT = "_WaveDistortion_TempRT";
};

class WaveDistortionRenderFeature : public engine::ScriptableRendererFeature {
 public:
  explicit WaveDistortionRenderFeature(engine::RenderPipeline& pipeline);

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer,
                       engine::RenderingData& renderingData) override;
  void Dispose(bool disposing) override;
  bool LooksAtFrame() const override;

  // This and the two fields below are copied into the pass by Create, so set them before it.
  engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterRenderingPostProcessing;
  std::string cmdName = "DistortionWaveBuffer";
  std::shared_ptr<engine::Material> material;
  // The registered controller; empty once it is destroyed.
  engine::WeakRef<WaveDistortionController> controller;

  // Null before Create and after Dispose.
  WaveDistortionRenderPass* pass() const noexcept { return pass_.get(); }

 private:
  engine::RenderPipeline& pipeline_;
  std::unique_ptr<WaveDistortionRenderPass> pass_;
};
