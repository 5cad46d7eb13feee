/*
 * Render first decides whether this camera has shadows at all, then sizes the atlas, splits the
 * shadow distance into slices, draws the casters' depth once per slice and hands the results to a
 * receiver that records the shader values. Both outcomes rewrite the matrices, spheres, squared
 * distance and current map, so the getters describe the latest call. The atlas itself is kept
 * between calls and reused while its size stays the same.
 */
#include "platform/render/main_light_shadow_caster_pass.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/light.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/main_light_shadow_receiver.hpp"
#include "platform/render/render_pipeline_asset.hpp"
#include "platform/render/shadow_cascades.hpp"

namespace engine {
namespace {

// All zeros: depth 0, in front of everything, so nothing past the last cascade is shadowed.
std::vector<Matrix4x4> NoShadowMatrices() {
  // One entry more than the cascades: with two cascades, indices 2, 3 and 4 stay zero.
  return std::vector<Matrix4x4>(MainLightShadowCasterPass::kMaxCascades + 1, Matrix4x4{});
}

// The world box of every caster vertex that is finite; false when there is none.
bool CasterBounds(std::span<const MainLightShadowCasterPass::Caster> casters, Bounds& bounds) {
  // The box starts inside out, so the first finite vertex sets both corners and an untouched box
  // can be recognised below.
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf};
  Vector3 hi{-inf, -inf, -inf};
  for (const auto& caster : casters) {
    // Fewer than three indices form no triangle, so such a mesh must not enlarge the box.
    if (caster.mesh == nullptr || caster.mesh->triangles.size() < 3) continue;
    for (const Vector3& vertex : caster.mesh->vertices) {
      const Vector3 p = caster.localToWorld.MultiplyPoint3x4(vertex);
      // One bad component drops the whole vertex; an infinite one would stretch the box without
      // limit.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  // Without a usable vertex lo.x is still +infinity and hi.x -infinity; bounds is then left
  // unwritten.
  if (!(lo.x <= hi.x)) return false;
  // Centre and half size: corners at 2 and 6 on an axis give 4 and 2.
  bounds = {(lo + hi) * 0.5F, (hi - lo) * 0.5F};
  return true;
}

}  // namespace

// current_ can copy empty_ because empty_ is declared, and so initialised, before it. The empty
// map is cleared once here, and Render never draws into it.
MainLightShadowCasterPass::MainLightShadowCasterPass()
    : empty_(RenderTexture::Create({1, 1, RenderTextureFormat::Depth, 16, FilterMode::Point},
                                   "_MainLightShadowmapTexture")),
      current_(empty_),
      matrices_(NoShadowMatrices()) {
  empty_->Clear(false, true, {});
}

bool MainLightShadowCasterPass::Render(ScriptableRenderContext& context, const RenderingData& data,
                                       std::span<const Caster> casters) {
  const Light* light = data.lightData.mainLight;
  const ShadowData& settings = data.shadowData;
  const float distance = data.cameraData.maxShadowDistance;
  Bounds bounds;
  // CasterBounds comes last because it walks every vertex and the cheaper tests may already settle
  // the matter. Writing !(distance > 0) also turns away NaN.
  if (light == nullptr || light->shadows == LightShadows::None ||
      !settings.supportsMainLightShadows || !(distance > 0) || !CasterBounds(casters, bounds)) {
    RenderEmpty(context);
    return false;
  }
  // Rounds down to a supported count: 3 becomes 2, 7 becomes 4, and 0 or less becomes 1.
  const int count = settings.mainLightShadowCascadesCount >= 4
                        ? 4
                        : (settings.mainLightShadowCascadesCount >= 2 ? 2 : 1);
  const int resolution =
      std::clamp(settings.mainLightShadowmapWidth, RenderPipelineAsset::kMinShadowmapResolution,
                 RenderPipelineAsset::kMaxShadowmapResolution);
  const ShadowAtlasLayout atlas = ShadowAtlasLayout::For(resolution, count);
  // The layout's size decides on reuse, so a changed cascade count matters only if it changes the
  // atlas dimensions. After the reset, current_ may still keep the old map alive until it is
  // reassigned below.
  if (!atlas_ || atlas_->width() != atlas.width || atlas_->height() != atlas.height) {
    atlas_.reset();
    atlas_ = RenderTexture::Create(
        {atlas.width, atlas.height, RenderTextureFormat::Depth, 16, FilterMode::Point},
        "_MainLightShadowmapTexture");
  }
  // A reused atlas still holds the depth of the previous call.
  atlas_->Clear(false, true, {});

  const Vector3 direction = light->NormalizedDirection();
  const ShadowView view{
      static_cast<float>(data.cameraData.pixelWidth),
      static_cast<float>(data.cameraData.pixelHeight),
      data.cameraData.camera != nullptr ? data.cameraData.camera->transform().position().z : 0.0F};
  const auto ends = CascadeEnds(count, settings.mainLightShadowCascadesSplit, distance);
  // Starting from zeros keeps old entries from surviving when the count drops, say from 4 to 2.
  matrices_ = NoShadowMatrices();
  splitSpheres_ = {};
  float start = 0;
  // Slices join without gaps: ends of 10 and 30 give 0 to 10, then 10 to 30.
  for (int i = 0; i < count; ++i) {
    const float end = ends[static_cast<std::size_t>(i)];
    const ShadowCascade cascade = ComputeCascade(view, start, end, direction, bounds, atlas, i);
    start = end;
    splitSpheres_[static_cast<std::size_t>(i)] = cascade.splitSphere;
    matrices_[static_cast<std::size_t>(i)] = cascade.worldToShadow;
    for (const auto& caster : casters) {
      if (caster.mesh == nullptr) continue;
      // The product applies right to left: local to world, then world to shadow.
      DrawShadowCasterDepth(*caster.mesh, cascade.worldToShadow * caster.localToWorld, cascade.tile,
                            *atlas_);
    }
  }
  current_ = atlas_;
  maxShadowDistanceSq_ = distance * distance;

  MainLightShadowReceiver receiver;
  receiver.shadowmap = atlas_;
  receiver.worldToShadow = matrices_;
  receiver.splitSpheres = splitSpheres_;
  receiver.maxShadowDistanceSq = maxShadowDistanceSq_;
  receiver.cascadeCount = count;
  receiver.shadowmapWidth = atlas.width;
  receiver.shadowmapHeight = atlas.height;
  receiver.shadowStrength = std::clamp(light->shadowStrength, 0.0F, 1.0F);
  receiver.softShadows = light->shadows == LightShadows::Soft;
  receiver.supportsSoftShadows = settings.supportsSoftShadows;
  receiver.supportsBoxFilterForShadows = SupportsBoxFilterForShadows();
  CommandBuffer cmd("Render Main Shadowmap");
  receiver.Record(cmd);
  context.ExecuteCommandBuffer(cmd);
  return true;
}

// Resets what the getters report but leaves atlas_ allocated for a later frame with shadows. Only
// the keywords and the map binding are recorded; matrices and vectors set globally before keep
// their values.
void MainLightShadowCasterPass::RenderEmpty(ScriptableRenderContext& context) {
  current_ = empty_;
  matrices_ = NoShadowMatrices();
  splitSpheres_ = {};
  maxShadowDistanceSq_ = 0;
  CommandBuffer cmd("Render Main Shadowmap");
  cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS");
  cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS_CASCADE");
  cmd.DisableShaderKeyword("_SHADOWS_SOFT");
  cmd.SetGlobalTexture("_MainLightShadowmapTexture", empty_);
  context.ExecuteCommandBuffer(cmd);
}

}  // namespace engine
