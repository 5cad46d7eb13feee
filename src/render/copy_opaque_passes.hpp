#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/material.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/render/scriptable_render_pass.hpp"

namespace engine {
class Engine;
class RenderPipeline;
}  // namespace engine

// The passes of the opaque-colour copy: each takes a command list named by its RenderTag from
// the pool for one execution. The copies they keep live as long as the feature (they are the
// feature's own textures, not the temporary pool's, which reports a texture kept past its frame).

// Copies the camera's colour after the opaque objects into a copy of its own, made at the first
// bake with the camera's target description, then counts the copy.
class CopyColorPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====CopyColor=====";
  CopyColorPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event);
  void Setup(std::shared_ptr<engine::RenderTexture> colorSource,
             const engine::RenderTextureDescriptor& cameraTarget);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
  void Cleanup() { m_copy_color_texture.reset(); }
  const std::shared_ptr<engine::RenderTexture>& copy() const noexcept {
    return m_copy_color_texture;
  }

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<engine::RenderTexture> colorSource;
  std::shared_ptr<engine::RenderTexture> m_copy_color_texture;
};

// Puts the colour copy back into the camera's target.
class SetColorPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====SetColor=====";
  SetColorPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event);
  void Setup(std::shared_ptr<engine::RenderTexture> copy) { colorSource = std::move(copy); }
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<engine::RenderTexture> colorSource;
};

// Copies depth texel for texel, one way or the other.
class CopyDepthPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====CopyDepth=====";
  CopyDepthPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event);
  void Setup(std::shared_ptr<engine::RenderTexture> source,
             std::shared_ptr<engine::RenderTexture> destination);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<engine::RenderTexture> source_;
  std::shared_ptr<engine::RenderTexture> destination_;
};

// Copies the main light's shadow map into a copy of its own (half height with two cascades).
class CopyOpaqueShadowPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====CopyMainLightDepth=====";
  CopyOpaqueShadowPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event,
                       std::shared_ptr<engine::Material> material);
  void Setup(const engine::RenderingData& data, int cascadeCount);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
  void Cleanup() { p_copy_mainLight.reset(); }
  const std::shared_ptr<engine::RenderTexture>& copy() const noexcept { return p_copy_mainLight; }

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<engine::Material> mat;
  std::shared_ptr<engine::RenderTexture> p_copy_mainLight;
  std::shared_ptr<engine::RenderTexture> shadowMap_;
  int m_ShadowmapWidth = 0;
  int m_ShadowmapHeight = 0;
};

// Binds the shadow copy as the main light's shadow map for what is drawn after it.
class SetOpaqueShadowPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====SetMainLightDepth=====";
  static constexpr int k_MaxCascades = 4;
  static constexpr int k_ShadowmapBufferBits = 16;
  SetOpaqueShadowPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event);
  void Setup(const CopyOpaqueShadowPass* copyer) { m_copyer = copyer; }
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;

 private:
  engine::RenderPipeline& pipeline_;
  const CopyOpaqueShadowPass* m_copyer = nullptr;
};

// Moves the game camera's picture sideways by "_OffsetX" pixels, in one frame.
class CameraMovePass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====CameraMovePass=====";
  CameraMovePass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event,
                 std::shared_ptr<engine::Material> material);
  void Setup(std::shared_ptr<engine::RenderTexture> src, float offsetX);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
  void Cleanup() { finalRT.reset(); }
  const std::shared_ptr<engine::Material>& material() const noexcept { return mat; }

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<engine::RenderTexture> source;
  std::shared_ptr<engine::Material> mat;
  std::shared_ptr<engine::RenderTexture> finalRT;
};

// Draws the meshes of the given layers (the dynamic objects) into the camera's target.
class DrawDynamicObjectsPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====DynamicOpaque=====";
  DrawDynamicObjectsPass(engine::Engine& engine, engine::RenderPipeline& pipeline,
                         engine::RenderPassEvent event);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
  std::uint32_t layerMask = 0;

 private:
  engine::Engine& engine_;
  engine::RenderPipeline& pipeline_;
};
