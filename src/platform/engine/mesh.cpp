#include "platform/engine/mesh.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.hpp"

namespace engine {

Mesh::SubMesh Mesh::GetSubMesh(int index) const noexcept {
  if (subMeshes.empty()) {
    if (index != 0) return {};
    return {0, static_cast<std::uint32_t>(triangles.size())};
  }
  if (index < 0 || static_cast<std::size_t>(index) >= subMeshes.size()) return {};
  return subMeshes[static_cast<std::size_t>(index)];
}

void Mesh::RecalculateBounds() noexcept {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vector3 low = vertices.front();
  Vector3 high = low;
  for (const Vector3& v : vertices) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  bounds.center = (low + high) * 0.5F;
  bounds.extents = (high - low) * 0.5F;
}

bool Mesh::IsWellFormed() const noexcept {
  const std::size_t n = vertices.size();
  if (n > kMaxVertices) return false;
  if ((!normals.empty() && normals.size() != n) || (!uv.empty() && uv.size() != n) ||
      (!colors.empty() && colors.size() != n)) {
    return false;
  }
  if (triangles.size() % 3 != 0) return false;
  if (!std::ranges::all_of(triangles, [n](std::uint32_t index) { return index < n; })) {
    return false;
  }
  return std::ranges::all_of(subMeshes, [this](const SubMesh& sub) {
    return sub.indexCount % 3 == 0 &&
           std::uint64_t{sub.firstIndex} + sub.indexCount <= triangles.size();
  });
}

namespace {

bool Usable(const CombineInstance& input, std::size_t position) {
  if (input.mesh == nullptr) {
    Log::Warning(fmt::format("CombineMeshes: input {} has no mesh, skipped", position));
    return false;
  }
  if (!input.mesh->IsWellFormed() || input.subMeshIndex < 0 ||
      input.subMeshIndex >= input.mesh->subMeshCount()) {
    Log::Warning(fmt::format("CombineMeshes: input {} is malformed or has no sub-mesh {}, skipped",
                             position, input.subMeshIndex));
    return false;
  }
  return true;
}

}  // namespace

bool Mesh::CombineMeshes(std::span<const CombineInstance> inputs, bool mergeSubMeshes,
                         bool useMatrices) {
  for (const CombineInstance& input : inputs) {
    if (input.mesh == this) {
      // Reading the mesh being written would see it half rebuilt.
      Mesh combined;
      const bool done = combined.CombineMeshes(inputs, mergeSubMeshes, useMatrices);
      *this = std::move(combined);
      return done;
    }
  }
  // Which inputs pass the checks, worked out once; kept between calls so a steady merge does not
  // allocate.
  thread_local std::vector<std::uint8_t> usable;
  usable.assign(inputs.size(), 0);
  std::uint64_t total = 0;
  bool anyNormals = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!Usable(inputs[i], i)) continue;
    usable[i] = 1;
    total += inputs[i].mesh->vertices.size();
    anyNormals = anyNormals || !inputs[i].mesh->normals.empty();
  }
  Clear();
  if (total > kMaxVertices) {
    Log::Error(
        fmt::format("CombineMeshes: {} vertices in all, more than the {} one mesh may hold; "
                    "nothing combined",
                    total, kMaxVertices));
    return false;
  }
  const auto count = static_cast<std::size_t>(total);
  vertices.reserve(count);
  uv.reserve(count);
  colors.reserve(count);
  if (anyNormals) normals.reserve(count);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const CombineInstance& input = inputs[i];
    if (usable[i] == 0) continue;
    const Mesh& from = *input.mesh;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    if (useMatrices && !input.transform.isIdentity()) {
      for (const Vector3& v : from.vertices)
        vertices.push_back(input.transform.MultiplyPoint3x4(v));
    } else {
      vertices.insert(vertices.end(), from.vertices.begin(), from.vertices.end());
    }
    if (from.uv.empty()) {
      uv.resize(vertices.size());
    } else {
      uv.insert(uv.end(), from.uv.begin(), from.uv.end());
    }
    if (from.colors.empty()) {
      colors.resize(vertices.size(), Color32{255, 255, 255, 255});
    } else {
      colors.insert(colors.end(), from.colors.begin(), from.colors.end());
    }
    if (anyNormals) {
      if (from.normals.empty()) {
        normals.resize(vertices.size(), Vector3{0, 0, -1});
      } else if (useMatrices) {
        for (const Vector3& n : from.normals) {
          const Vector3 turned = input.transform.MultiplyVector(n);
          const float length =
              std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z);
          normals.push_back(length > 0.0F ? turned * (1.0F / length) : n);
        }
      } else {
        normals.insert(normals.end(), from.normals.begin(), from.normals.end());
      }
    }
    const SubMesh range = from.GetSubMesh(input.subMeshIndex);
    const auto first = static_cast<std::uint32_t>(triangles.size());
    for (std::uint32_t k = 0; k < range.indexCount; ++k) {
      triangles.push_back(base + from.triangles[range.firstIndex + k]);
    }
    if (!mergeSubMeshes) subMeshes.push_back({first, range.indexCount});
  }
  RecalculateBounds();
  return true;
}

}  // namespace engine
