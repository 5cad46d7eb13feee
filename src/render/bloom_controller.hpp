#pragma once

#include <memory>

#include "platform/engine/behaviour.hpp"

namespace engine {
class RendererData;
}

class BloomRenderFeature;

// Switches the bloom of a renderer on or off and sets its threshold and intensity, once before
// its first frame (and again whenever ChangeBloomValue is called).
class BloomController : public engine::Behaviour {
 public:
  // The pipeline's own renderer when empty.
  std::weak_ptr<engine::RendererData> _rendererData;
  bool useBloom = false;
  float bloomThreshold = 0.5F;
  float bloomIntensity = 0.5F;

  void ChangeBloomValue();
  void Start() override { ChangeBloomValue(); }

 private:
  // Looked up again whenever the renderer's features were rebuilt without it.
  BloomRenderFeature* _bloomRenderFeature = nullptr;
  std::weak_ptr<engine::RendererData> found_;
};
