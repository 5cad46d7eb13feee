#pragma once

#include <memory>

#include "platform/engine/component.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/material_property_block.hpp"
#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// Holds the mesh of its object, for the renderer beside it.
class MeshFilter : public Component {
 public:
  std::shared_ptr<const Mesh> sharedMesh;
};

// A mesh of the scene for the cameras to draw, on its object's layer. Positions are in the
// pixels of the camera's target, as the interface's are (cameras here look straight at a
// plane), placed by the object's position and scale. The mesh is its own, or else that of the
// object's MeshFilter.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  // Null samples opaque white.
  std::shared_ptr<const Texture2D> texture;
  std::shared_ptr<const Material> material;

  // `mesh`, else the MeshFilter's; null when neither has one.
  std::shared_ptr<const Mesh> DrawnMesh() const;
  // From the object's space to the world: its position and scale.
  Matrix4x4 localToWorldMatrix() const;

  // The renderer's own values over its material. Get copies them into `block` (emptying it
  // first); Set replaces them, and an empty block takes them away.
  bool HasPropertyBlock() const noexcept { return !propertyBlock_.isEmpty(); }
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }

 private:
  MaterialPropertyBlock propertyBlock_;
};

}  // namespace engine
