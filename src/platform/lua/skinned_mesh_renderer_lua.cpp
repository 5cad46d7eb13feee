/*
 * Binds the skinned mesh renderer for scripts as a kind of MeshRenderer, adding its bones, root
 * bone and off-screen flag.
 */
#include <vector>

#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/skinned_mesh_renderer.hpp"
#include "platform/engine/transform.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterSkinnedMeshRenderer(Registry& registry) {
  using engine::SkinnedMeshRenderer;
  ClassBinding<SkinnedMeshRenderer, engine::MeshRenderer>(registry, "SkinnedMeshRenderer")
      .Note(
          "The pipeline draws its mesh unskinned, placed by its own object as a mesh renderer's; "
          "the bones are kept, not bent by. bones is a copy (destroyed bones read as nil).")
      .Property("bones",
                [](const SkinnedMeshRenderer& renderer) {
                  TableOf<engine::Transform*> bones;
                  // A destroyed bone keeps its place as a null item, so positions still match the
                  // renderer's list: of three bones with the second destroyed, the script finds
                  // the third at index 3.
                  for (const auto& bone : renderer.bones) bones.items.push_back(bone.Get());
                  return bones;
                })
      .Field("rootBone", &SkinnedMeshRenderer::rootBone)
      .Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

}  // namespace lua
