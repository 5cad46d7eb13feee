/*
 * Picks the mesh to draw, the renderer's own before its MeshFilter's, and builds the world matrix
 * from the transform's current position, rotation and scale.
 */
#include "platform/engine/mesh_renderer.hpp"

#include "platform/engine/game_object.hpp"

namespace engine {

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() const {
  if (mesh != nullptr) return mesh;
  const auto* filter = gameObject().GetComponent<MeshFilter>();
  return filter != nullptr ? filter->sharedMesh : nullptr;
}

Matrix4x4 MeshRenderer::localToWorldMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

}  // namespace engine
