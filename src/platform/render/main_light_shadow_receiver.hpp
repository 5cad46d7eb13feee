#pragma once

#include <array>
#include <vector>

#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/vector4.hpp"
#include "platform/render/command_buffer.hpp"

namespace engine {

// What the shaders that receive the main light's shadow read, set as global keywords and
// values: "_MAIN_LIGHT_SHADOWS" on, "_MAIN_LIGHT_SHADOWS_CASCADE" with more than one cascade,
// "_SHADOWS_SOFT" for soft shadows where supported; "_MainLightShadowmapTexture",
// "_MainLightWorldToShadow", "_MainLightShadowParams", the cascades' "_CascadeShadowSplitSpheres0"
// ... "3" and "_CascadeShadowSplitSphereRadii", and with soft shadows supported the box
// filter's "_MainLightShadowOffset0" ... "3" (where it applies) and "_MainLightShadowmapSize".
struct MainLightShadowReceiver {
  static constexpr int kMaxCascades = 4;

  RenderTargetIdentifier shadowmap = RenderTargetIdentifier::CurrentActive();
  // One per cascade and one past the last, which maps everything to no shadow.
  std::vector<Matrix4x4> worldToShadow;
  std::array<Vector4, kMaxCascades> splitSpheres{};
  float maxShadowDistanceSq = 0;
  int cascadeCount = 1;
  int shadowmapWidth = 1;
  int shadowmapHeight = 1;
  float shadowStrength = 1;
  // The light's shadows are soft.
  bool softShadows = false;
  bool supportsSoftShadows = false;
  bool supportsBoxFilterForShadows = false;

  void Record(CommandBuffer& cmd) const;
  // "_MainLightShadowParams": strength, soft (1 or 0), and the scale and bias that fade the
  // shadow out over the last tenth of the squared distance (none for a distance of 0).
  Vector4 ShadowParams() const noexcept;
};

// Four taps a texel apart are what phones and consoles filter soft shadows with.
bool SupportsBoxFilterForShadows() noexcept;

}  // namespace engine
