#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/engine/vector3.hpp"

namespace engine {

// A pipeline asset that cannot be read at all; the message says why.
class RenderPipelineAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pipeline's quality settings for the main light's shadows, from a JSON document in the
// packaged app folder:
//   {"supportsMainLightShadows": true, "mainLightShadowmapResolution": 2048,
//    "shadowDistance": 1000, "shadowCascadeCount": 2, "cascade2Split": 0.25,
//    "cascade4Split": [0.067, 0.2, 0.467], "supportsSoftShadows": false}
// Every member is optional. Distances are in world units, which are the pixels of the camera's
// target here (cameras look straight along +z at the plane meshes are laid out in).
struct RenderPipelineAsset {
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 16;
  // The shadow map is drawn on the CPU in every drawn frame that has shadows: its side is held
  // to this range so that cost stays small.
  static constexpr int kMinShadowmapResolution = 256;
  static constexpr int kMaxShadowmapResolution = 4096;
  static constexpr float kMaxShadowDistance = 1e6F;

  bool supportsMainLightShadows = true;
  int mainLightShadowmapResolution = 2048;
  float shadowDistance = 1000;
  // 1, 2 or 4.
  int shadowCascadeCount = 1;
  // Where the first cascade ends with two, as a share of the shadow distance.
  float cascade2Split = 0.25F;
  // Where the first three end with four, increasing.
  Vector3 cascade4Split{0.067F, 0.2F, 0.467F};
  bool supportsSoftShadows = false;

  // Throws RenderPipelineAssetError for text over kMaxBytes, not a JSON object, or a member of
  // the wrong type. Values out of range are held to it with a warning naming the member: a
  // resolution to 256 ... 4096, a distance to 0 ... 1e6, a cascade count to 1, 2 or 4 (3 reads
  // as 2), splits to 0 ... 1 and made increasing.
  static RenderPipelineAsset FromJson(std::string_view text);
};

}  // namespace engine
