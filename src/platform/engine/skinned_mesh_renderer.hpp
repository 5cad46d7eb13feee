#pragma once

#include <vector>

#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/transform.hpp"

namespace engine {

// A mesh renderer whose mesh would be bent by a list of bone transforms. The pipeline here draws
// the shared mesh unskinned, placed by the renderer's own object, as a mesh renderer's; the
// bones are kept for whoever walks them. A destroyed bone reads as absent.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  std::vector<WeakRef<Transform>> bones;
  WeakRef<Transform> rootBone;
  // Kept off screen when true, as an animated character's renderer may ask.
  bool updateWhenOffscreen = false;
};

}  // namespace engine
