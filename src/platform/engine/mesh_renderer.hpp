#pragma once

#include <memory>

#include "platform/engine/component.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/texture.hpp"

namespace engine {

// A mesh of the scene for the cameras to draw, on its object's layer. Positions are in the
// pixels of the camera's target, as the interface's are: cameras here look straight at a plane.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  // Null samples opaque white.
  std::shared_ptr<const Texture2D> texture;
  std::shared_ptr<const Material> material;
};

}  // namespace engine
