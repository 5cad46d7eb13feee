#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/material.hpp"
#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/vector4.hpp"
#include "platform/render/scriptable_render_pass.hpp"

namespace engine {
class Engine;
class MainLightShadowCasterPass;
class RenderPipeline;
class ScriptableRenderer;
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

// Copies the main light's shadow map, as the pipeline's shadow pass drew it for this camera,
// into a copy of its own made at the first bake (half as high with two cascades, like the
// atlas), and keeps the cascade data that goes with it.
class CopyOpaqueShadowPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====CopyMainLightDepth=====";
  CopyOpaqueShadowPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event,
                       std::shared_ptr<engine::Material> material);
  void Setup(const engine::ScriptableRenderer& renderer, const engine::RenderingData& data);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;
  void Cleanup() { p_copy_mainLight.reset(); }
  const std::shared_ptr<engine::RenderTexture>& copy() const noexcept { return p_copy_mainLight; }

  // What was copied with the map: the squared shadow distance, the cascades' spheres and the
  // world-to-shadow matrices; and the frame's shadow-map size.
  float maxShadowDistanceSq() const noexcept { return m_MaxShadowDistance; }
  const std::array<engine::Vector4, 4>& cascadeSplitDistances() const noexcept {
    return m_CascadeSplitDistances;
  }
  const std::vector<engine::Matrix4x4>& mainLightShadowMatrices() const noexcept {
    return m_MainLightShadowMatrices;
  }
  int shadowmapWidth() const noexcept { return m_ShadowmapWidth; }
  int shadowmapHeight() const noexcept { return m_ShadowmapHeight; }

 private:
  engine::RenderPipeline& pipeline_;
  std::shared_ptr<engine::RenderTexture> p_copy_mainLight;
  float m_MaxShadowDistance = 0;
  int m_ShadowmapWidth = 0;
  int m_ShadowmapHeight = 0;
  std::array<engine::Vector4, 4> m_CascadeSplitDistances{};
  std::vector<engine::Matrix4x4> m_MainLightShadowMatrices;
  int m_ShadowCasterCascadesCount = 1;
  int renderTargetWidth = 0;
  int renderTargetHeight = 0;
  std::shared_ptr<engine::Material> mat;
  const engine::MainLightShadowCasterPass* shadowPass = nullptr;
};

// Binds the shadow copy as the main light's shadow map, with the cascade data copied with it,
// for what is drawn after it.
class SetOpaqueShadowPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* RenderTag = "=====SetMainLightDepth=====";
  static constexpr int k_MaxCascades = 4;
  static constexpr int k_ShadowmapBufferBits = 16;
  SetOpaqueShadowPass(engine::RenderPipeline& pipeline, engine::RenderPassEvent event);
  void Setup(const CopyOpaqueShadowPass* copyer, int cascadeCount);
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override;

 private:
  engine::RenderPipeline& pipeline_;
  const CopyOpaqueShadowPass* m_copyer = nullptr;
  int m_ShadowCasterCascadesCount = 1;
  bool m_SupportsBoxFilterForShadows = false;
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
