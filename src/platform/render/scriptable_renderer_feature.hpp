#pragma once

#include <string>

namespace engine {

class ScriptableRenderer;
struct RenderingData;

// An extension of the renderer, listed in the renderer asset: it owns its passes and enqueues
// them per camera and frame.
class ScriptableRendererFeature {
 public:
  ScriptableRendererFeature() = default;
  virtual ~ScriptableRendererFeature() = default;
  ScriptableRendererFeature(const ScriptableRendererFeature&) = delete;
  ScriptableRendererFeature& operator=(const ScriptableRendererFeature&) = delete;

  // When the renderer asset is loaded or changed.
  virtual void Create() = 0;
  // Once per camera per drawn frame, while the feature is active.
  virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
  // When the renderer is torn down or the asset changes.
  virtual void Dispose(bool /*disposing*/) {}
  // Whether the feature needs the coming frame drawn (a blur asked for, an effect on); a frame
  // nothing looks at is not drawn.
  virtual bool LooksAtFrame() const { return false; }

  std::string name;
  bool isActive = true;
};

}  // namespace engine
