#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/vector4.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_render_context.hpp"

namespace engine {

// The pipeline's main-light shadow pass: before a camera's passes after shadows, the depth of
// the meshes it sees, from the main light, into an atlas of 1, 2 or 4 cascades (see
// ShadowAtlasLayout), and the receivers' keywords and values (MainLightShadowReceiver). A frame
// without shadows (no main light or it casts none, shadows off in the pipeline asset, no
// shadow distance, nothing to cast) gets an empty 1 x 1 map and the keywords off.
//
// What it keeps stays readable until the next camera is drawn: the copy of the opaque scenery
// reads it to restore it later.
class MainLightShadowCasterPass {
 public:
  static constexpr int kMaxCascades = 4;

  struct Caster {
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld = Matrix4x4::Identity();
  };

  MainLightShadowCasterPass();

  // Draws the shadow map for this camera, or the empty one; returns whether it drew shadows.
  bool Render(ScriptableRenderContext& context, const RenderingData& data,
              std::span<const Caster> casters);

  // The map as last drawn (the empty 1 x 1 one after a frame without shadows).
  const std::shared_ptr<RenderTexture>& mainLightShadowmapTexture() const noexcept {
    return current_;
  }
  float maxShadowDistanceSq() const noexcept { return maxShadowDistanceSq_; }
  // Each cascade's sphere: centre and radius.
  const std::array<Vector4, kMaxCascades>& cascadeSplitDistances() const noexcept {
    return splitSpheres_;
  }
  // One world-to-shadow matrix per cascade, then one that casts no shadow.
  const std::vector<Matrix4x4>& mainLightShadowMatrices() const noexcept { return matrices_; }

 private:
  void RenderEmpty(ScriptableRenderContext& context);

  std::shared_ptr<RenderTexture> empty_;
  std::shared_ptr<RenderTexture> atlas_;
  std::shared_ptr<RenderTexture> current_;
  float maxShadowDistanceSq_ = 0;
  std::array<Vector4, kMaxCascades> splitSpheres_{};
  std::vector<Matrix4x4> matrices_;
};

}  // namespace engine
