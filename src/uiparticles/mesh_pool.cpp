/*
 * Owns the baking meshes until the process ends and lends them as raw pointers, so a borrower
 * returns a mesh and never deletes it.
 */
#include "uiparticles/mesh_pool.hpp"

#include <algorithm>

namespace karvo::ui_extensions {

MeshPool::Store& MeshPool::store() {
  static Store pool;
  return pool;
}

engine::Mesh* MeshPool::Rent() {
  Store& pool = store();
  if (!pool.free.empty()) {
    engine::Mesh* mesh = pool.free.back();
    pool.free.pop_back();
    return mesh;
  }
  return pool.all.emplace_back(std::make_unique<engine::Mesh>()).get();
}

void MeshPool::Return(engine::Mesh* mesh) {
  if (mesh == nullptr) return;
  Store& pool = store();
  // A second entry for the same mesh would let two borrowers rent it at once.
  if (std::find(pool.free.begin(), pool.free.end(), mesh) != pool.free.end()) return;
  mesh->Clear();
  pool.free.push_back(mesh);
}

std::size_t MeshPool::freeCount() noexcept { return store().free.size(); }

}  // namespace karvo::ui_extensions
