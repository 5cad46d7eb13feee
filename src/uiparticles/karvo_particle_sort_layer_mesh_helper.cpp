#include "uiparticles/karvo_particle_sort_layer_mesh_helper.hpp"

#include <cstddef>

#include "uiparticles/mesh_pool.hpp"

namespace karvo::ui_extensions {

namespace {

int& Used() {
  static int used = 0;
  return used;
}

// Reused for every combine, so that a steady bake does not allocate.
std::vector<engine::CombineInstance>& Inputs() {
  static std::vector<engine::CombineInstance> inputs;
  return inputs;
}

}  // namespace

void CombineInstanceEx::Push(engine::Mesh* part, const engine::Matrix4x4& matrix) {
  combines.emplace_back(part, matrix);
  ++count;
}

void CombineInstanceEx::Combine() {
  if (combines.size() == 1) {
    mesh = combines.front().first;
    transform = combines.front().second;
    return;
  }
  auto& inputs = Inputs();
  inputs.clear();
  for (const auto& [part, matrix] : combines) inputs.push_back({part, 0, matrix});
  mesh = MeshPool::Rent();
  mesh->CombineMeshes(inputs, true, true);
  transform = engine::Matrix4x4::Identity();
}

void CombineInstanceEx::Clear() {
  for (const auto& pair : combines) MeshPool::Return(pair.first);
  // A merged mesh is one of its own; a single part's was returned above.
  if (combines.size() > 1) MeshPool::Return(mesh);
  combines.clear();
  mesh = nullptr;
  count = 0;
  hash = 0;
  index = -1;
  transform = engine::Matrix4x4::Identity();
}

std::vector<bool>& KarvoParticleSortLayerMeshHelper::allMesh() {
  static std::vector<bool> entries;
  return entries;
}

std::vector<CombineInstanceEx>& KarvoParticleSortLayerMeshHelper::s_CachedInstance() {
  static std::vector<CombineInstanceEx> groups(kInitialGroups);
  return groups;
}

int KarvoParticleSortLayerMeshHelper::count() noexcept { return Used(); }

void KarvoParticleSortLayerMeshHelper::Init() {
  allMesh().reserve(64);
  s_CachedInstance();
  Inputs().reserve(kInitialGroups);
}

void KarvoParticleSortLayerMeshHelper::Push(int index, std::uint64_t hash, engine::Mesh* mesh,
                                            const engine::Matrix4x4& matrix) {
  if (mesh == nullptr) return;
  if (mesh->vertices.empty()) {
    MeshPool::Return(mesh);
    return;
  }
  auto& groups = s_CachedInstance();
  int& used = Used();
  CombineInstanceEx* group = nullptr;
  if (used > 0 && groups[static_cast<std::size_t>(used - 1)].hash == hash) {
    group = &groups[static_cast<std::size_t>(used - 1)];
  } else {
    if (static_cast<std::size_t>(used) == groups.size()) groups.emplace_back();
    group = &groups[static_cast<std::size_t>(used)];
    group->hash = hash;
    group->index = index;
    ++used;
  }
  group->Push(mesh, matrix);
  auto& entries = allMesh();
  if (group->index >= 0 && static_cast<std::size_t>(group->index) < entries.size()) {
    entries[static_cast<std::size_t>(group->index)] = true;
  }
}

void KarvoParticleSortLayerMeshHelper::CombineMesh(engine::Mesh& result) {
  const int used = Used();
  if (used == 0) return;
  auto& groups = s_CachedInstance();
  auto& inputs = Inputs();
  if (used == 1 && groups.front().combines.size() > 1) {
    // One group of several parts: merged straight into the result, which is what merging them
    // into a mesh of their own and copying that would give, less one copy.
    inputs.clear();
    for (const auto& [part, matrix] : groups.front().combines) inputs.push_back({part, 0, matrix});
    result.CombineMeshes(inputs, true, true);
    return;
  }
  for (int i = 0; i < used; ++i) groups[static_cast<std::size_t>(i)].Combine();
  // Combine() of a group may use Inputs(): fill it only after every group is done.
  inputs.clear();
  for (int i = 0; i < used; ++i) {
    const CombineInstanceEx& group = groups[static_cast<std::size_t>(i)];
    inputs.push_back({group.mesh, 0, group.transform});
  }
  result.CombineMeshes(inputs, false, true);
}

void KarvoParticleSortLayerMeshHelper::Clear() {
  auto& groups = s_CachedInstance();
  for (int i = 0; i < Used(); ++i) groups[static_cast<std::size_t>(i)].Clear();
  Used() = 0;
  allMesh().clear();
}

}  // namespace karvo::ui_extensions
