#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/mesh.hpp"

namespace karvo::ui_extensions {

// One group of baked parts that share a material key and so one sub-mesh.
struct CombineInstanceEx {
  int count = 0;
  std::uint64_t hash = 0;
  // Mesh index (2i or 2i + 1) of the group's first part; -1 while the group is free.
  int index = -1;
  std::vector<std::pair<engine::Mesh*, engine::Matrix4x4>> combines;
  // After Combine: the group's geometry and where it goes.
  engine::Mesh* mesh = nullptr;
  engine::Matrix4x4 transform = engine::Matrix4x4::Identity();

  void Push(engine::Mesh* part, const engine::Matrix4x4& matrix);
  // One part is used as it is; several are merged, matrices applied, into a pooled mesh.
  void Combine();
  // Every mesh back to the pool.
  void Clear();
};

// Groups the parts baked for one component by material key and puts them together into its
// mesh, one sub-mesh per group. Class-wide: components use it one at a time.
class KarvoParticleSortLayerMeshHelper {
 public:
  static constexpr int kInitialGroups = 8;

  // Entry 2i / 2i + 1: whether that part began a group of its own in the bake being built.
  static std::vector<bool>& allMesh();
  static std::vector<CombineInstanceEx>& s_CachedInstance();
  static int count() noexcept;

  static void Init();
  // Takes `mesh` (from the pool); an empty one goes straight back.
  static void Push(int index, std::uint64_t hash, engine::Mesh* mesh,
                   const engine::Matrix4x4& matrix);
  static void CombineMesh(engine::Mesh& result);
  static void Clear();
};

}  // namespace karvo::ui_extensions
