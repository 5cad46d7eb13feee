#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/bounds.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"

namespace engine {

struct Mesh;

// One input of Mesh::CombineMeshes: a mesh (not owned), which of its sub-meshes, and the matrix
// that places its vertices.
struct CombineInstance {
  const Mesh* mesh = nullptr;
  int subMeshIndex = 0;
  Matrix4x4 transform = Matrix4x4::Identity();
};

// Geometry to draw: vertices with a position, a texture coordinate and a colour, and index
// triples into them, split into sub-meshes (one per material). Interface meshes hold positions
// in the pixels of the target they are drawn into, measured from its lower-left corner, y up.
struct Mesh {
  struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  // The most vertices one mesh may hold here: meshes come from downloaded content, and a merge
  // or bake that would pass this is refused with a log line rather than grown without bound.
  static constexpr std::size_t kMaxVertices = std::size_t{1} << 22;

  std::vector<Vector3> vertices;
  // Empty, or one per vertex.
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color32> colors;
  std::vector<std::uint32_t> triangles;
  // Empty: one sub-mesh of every index.
  std::vector<SubMesh> subMeshes;
  // As RecalculateBounds last left it.
  Bounds bounds;

  void Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    subMeshes.clear();
    bounds = {};
  }

  int subMeshCount() const noexcept {
    return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size());
  }
  // The index range of one sub-mesh; {0, 0} for an index past the last.
  SubMesh GetSubMesh(int index) const noexcept;
  void RecalculateBounds() noexcept;
  // True when every index names a vertex, the index count is a multiple of three, the sub-meshes
  // lie inside the index list and the per-vertex lists are empty or as long as the vertices.
  bool IsWellFormed() const noexcept;

  // Replaces this mesh with the inputs put together, each placed by its matrix when useMatrices.
  // mergeSubMeshes: one sub-mesh of everything; otherwise one sub-mesh per input, in order.
  // Inputs that are null, malformed or name a sub-mesh they lack are skipped with a warning;
  // when the total would pass kMaxVertices nothing is combined, this mesh is left empty, an
  // error is logged and false returned. Uses the memory it already holds, so combining into a
  // kept mesh frame after frame does not allocate once it is big enough.
  bool CombineMeshes(std::span<const CombineInstance> inputs, bool mergeSubMeshes = true,
                     bool useMatrices = true);
};

}  // namespace engine
