#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/color.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

// Geometry to draw: vertices with a position, a texture coordinate and a colour, and index
// triples into them, split into sub-meshes (one per material). Interface meshes hold positions
// in the pixels of the target they are drawn into, measured from its lower-left corner, y up.
struct Mesh {
  struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color32> colors;
  std::vector<std::uint32_t> triangles;
  // Empty: one sub-mesh of every index.
  std::vector<SubMesh> subMeshes;

  void Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    subMeshes.clear();
  }
};

}  // namespace engine
