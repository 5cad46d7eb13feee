#pragma once

#include <memory>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {
class RendererData;
}

class WaveDistortionRenderFeature;

// Holds the wave's values and switches it on and off; scripts and animations write the fields,
// the wave's pass reads them in every frame it is drawn.
class WaveDistortionController : public engine::Behaviour {
 public:
  // The renderer whose feature list holds the wave; the pipeline's own renderer when empty.
  std::weak_ptr<engine::RendererData> forwardRendererData;
  bool effectEnabled = false;
  bool isFlexible = false;
  float factor = 0;
  float disappear = 1;
  engine::Vector2 startPos{0.5F, 0.5F};
  float waveLength = 210;
  float strength = 1;
  float ringNum = 1;

  // The first wave feature of the renderer, or null.
  WaveDistortionRenderFeature* FindFeature() const;

  void Awake() override;
  void OnDestroy() override;
};
