#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/scriptable_renderer_feature.hpp"
#include "render/copy_opaque_passes.hpp"

namespace engine {
class Engine;
class RenderPipeline;
}  // namespace engine

// Draws a game scene's static scenery once and reuses it: on request (Bake) the next game-camera
// frame copies its colour after the opaque objects, its depth and the main light's shadow map;
// every later frame restores the three copies and draws only the dynamic layers on top. Also
// carries a one-frame sideways offset of a game camera's picture. Class-wide state, main thread.
class CopyOpaqueColorFeature : public engine::ScriptableRendererFeature {
 public:
  CopyOpaqueColorFeature(engine::Engine& engine, engine::RenderPipeline& pipeline);
  ~CopyOpaqueColorFeature() override;

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer,
                       engine::RenderingData& renderingData) override;
  void Dispose(bool disposing) override;
  bool LooksAtFrame() const override { return OffsetFlag || (BakeMode && !IsBaked()); }

  static void Bake();
  static void Run();
  static bool IsBaked() noexcept { return BakeMode && BakeFrame > 0; }
  static void AddCount();
  static void CamearOffsetX(float ox);

  static inline bool BakeMode = false;
  static inline int BakeFrame = 0;
  static inline bool OffsetFlag = false;
  static inline float OffsetX = 0;
  static inline std::vector<std::function<void()>> OnBakeModeBegin;
  static inline std::vector<std::function<void()>> OnRuntimeBegin;

  // Layers of the dynamic opaque objects, drawn every frame.
  std::uint32_t LayerMask = 0;
  std::string UICameraName = "UICamera";

  CopyColorPass* copyColorPass() const noexcept { return m_CopyColorPass.get(); }
  CopyOpaqueShadowPass* copyShadowPass() const noexcept { return m_CopyLightDepthPass.get(); }
  CameraMovePass* cameraMovePass() const noexcept { return m_CameraMovePass.get(); }
  const std::shared_ptr<engine::RenderTexture>& depthCopy() const noexcept {
    return m_copy_depth_texture;
  }

 private:
  engine::Engine& engine_;
  engine::RenderPipeline& pipeline_;
  std::unique_ptr<CopyDepthPass> m_CopyDepthPass;
  std::shared_ptr<engine::RenderTexture> m_copy_depth_texture;
  std::unique_ptr<CopyColorPass> m_CopyColorPass;
  std::unique_ptr<SetColorPass> m_SetColorPass;
  std::unique_ptr<CopyOpaqueShadowPass> m_CopyLightDepthPass;
  std::unique_ptr<SetOpaqueShadowPass> m_SetLightDepthPass;
  std::unique_ptr<CameraMovePass> m_CameraMovePass;
  std::unique_ptr<DrawDynamicObjectsPass> renderDynamicOpaquePass;
};
