/*
 * Turns the receiver's fields into keyword and global value commands, appended to the caller's
 * buffer. Cascade spheres are recorded only for more than one cascade, and filter values only
 * where soft shadows are supported; what is left out keeps its earlier global value.
 */
#include "platform/render/main_light_shadow_receiver.hpp"

#include <algorithm>
#include <string>

#include "platform/engine/device_profile.hpp"

namespace engine {

// The last two components are a scale and offset for a fade over squared distance, from 0 at 90%
// of the squared maximum to 1 at the maximum. For 100 they are 0.1 and -9: 90 gives 0, 100 gives
// 1.
Vector4 MainLightShadowReceiver::ShadowParams() const noexcept {
  const bool soft = supportsSoftShadows && softShadows;
  const float d = maxShadowDistanceSq;
  const float f = 0.9F * d;
  // A zero or NaN distance leaves no span to divide by, so the fade terms are 0.
  if (!(d - f > 0)) return {shadowStrength, soft ? 1.0F : 0.0F, 0, 0};
  return {shadowStrength, soft ? 1.0F : 0.0F, 1.0F / (d - f), -f / (d - f)};
}

void MainLightShadowReceiver::Record(CommandBuffer& cmd) const {
  cmd.EnableShaderKeyword("_MAIN_LIGHT_SHADOWS");
  cmd.SetKeyword("_MAIN_LIGHT_SHADOWS_CASCADE", cascadeCount > 1);
  cmd.SetKeyword("_SHADOWS_SOFT", softShadows && supportsSoftShadows);
  cmd.SetGlobalTexture("_MainLightShadowmapTexture", shadowmap);
  cmd.SetGlobalMatrixArray("_MainLightWorldToShadow", worldToShadow);
  cmd.SetGlobalVector("_MainLightShadowParams", ShadowParams());
  if (cascadeCount > 1) {
    Vector4 radii;
    float* radius[] = {&radii.x, &radii.y, &radii.z, &radii.w};
    // Runs over all the slots, not just cascadeCount, so spheres from an earlier camera are
    // overwritten.
    for (int i = 0; i < kMaxCascades; ++i) {
      const Vector4& sphere = splitSpheres[static_cast<std::size_t>(i)];
      cmd.SetGlobalVector("_CascadeShadowSplitSpheres" + std::to_string(i), sphere);
      *radius[i] = sphere.w * sphere.w;
    }
    cmd.SetGlobalVector("_CascadeShadowSplitSphereRadii", radii);
  }
  // Only support is tested, so a light with hard shadows still gets the values below.
  if (!supportsSoftShadows) return;
  // At least 1, to keep the divisions finite.
  const int width = std::max(1, shadowmapWidth);
  const int height = std::max(1, shadowmapHeight);
  const float iw = 1.0F / static_cast<float>(width);
  const float ih = 1.0F / static_cast<float>(height);
  if (supportsBoxFilterForShadows) {
    // Half a texel each way: a width of 1024 gives 1/2048 to either side.
    cmd.SetGlobalVector("_MainLightShadowOffset0", {-iw / 2, -ih / 2, 0, 0});
    cmd.SetGlobalVector("_MainLightShadowOffset1", {iw / 2, -ih / 2, 0, 0});
    cmd.SetGlobalVector("_MainLightShadowOffset2", {-iw / 2, ih / 2, 0, 0});
    cmd.SetGlobalVector("_MainLightShadowOffset3", {iw / 2, ih / 2, 0, 0});
  }
  cmd.SetGlobalVector("_MainLightShadowmapSize",
                      {iw, ih, static_cast<float>(width), static_cast<float>(height)});
}

bool SupportsBoxFilterForShadows() noexcept {
  const RuntimePlatform platform = Device::Current().platform;
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

}  // namespace engine
