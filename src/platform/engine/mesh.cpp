#include "platform/engine/mesh.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <type_traits>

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

namespace {

// Low and high corners over a run of vertices, folded into `low` and `high`. Four vertices at a
// time are twelve floats, three vector registers whose lanes each hold one axis throughout.
void ExtendBounds(std::span<const Vector3> run, Vector3& low, Vector3& high) noexcept {
  static_assert(sizeof(Vector3) == 3 * sizeof(float));
  if (run.empty()) return;
  const float* at = &run.front().x;
  const std::size_t floats = run.size() * 3;
  std::size_t i = 0;
  std::array<float, 12> lo{};
  std::array<float, 12> hi{};
  for (std::size_t k = 0; k < lo.size(); ++k) {
    lo[k] = k % 3 == 0 ? low.x : (k % 3 == 1 ? low.y : low.z);
    hi[k] = k % 3 == 0 ? high.x : (k % 3 == 1 ? high.y : high.z);
  }
#if defined(__SSE2__)
  __m128 lo0 = _mm_loadu_ps(lo.data());
  __m128 lo1 = _mm_loadu_ps(lo.data() + 4);
  __m128 lo2 = _mm_loadu_ps(lo.data() + 8);
  __m128 hi0 = _mm_loadu_ps(hi.data());
  __m128 hi1 = _mm_loadu_ps(hi.data() + 4);
  __m128 hi2 = _mm_loadu_ps(hi.data() + 8);
  for (; i + 12 <= floats; i += 12) {
    const __m128 a = _mm_loadu_ps(at + i);
    const __m128 b = _mm_loadu_ps(at + i + 4);
    const __m128 c = _mm_loadu_ps(at + i + 8);
    lo0 = _mm_min_ps(a, lo0);
    lo1 = _mm_min_ps(b, lo1);
    lo2 = _mm_min_ps(c, lo2);
    hi0 = _mm_max_ps(a, hi0);
    hi1 = _mm_max_ps(b, hi1);
    hi2 = _mm_max_ps(c, hi2);
  }
  _mm_storeu_ps(lo.data(), lo0);
  _mm_storeu_ps(lo.data() + 4, lo1);
  _mm_storeu_ps(lo.data() + 8, lo2);
  _mm_storeu_ps(hi.data(), hi0);
  _mm_storeu_ps(hi.data() + 4, hi1);
  _mm_storeu_ps(hi.data() + 8, hi2);
#endif
  for (std::size_t k = 0; i < floats; ++i, ++k) {
    lo[k] = std::min(lo[k], at[i]);
    hi[k] = std::max(hi[k], at[i]);
  }
  std::array<float, 3> l{low.x, low.y, low.z};
  std::array<float, 3> h{high.x, high.y, high.z};
  for (std::size_t k = 0; k < lo.size(); ++k) {
    l[k % 3] = std::min(l[k % 3], lo[k]);
    h[k % 3] = std::max(h[k % 3], hi[k]);
  }
  low = {l[0], l[1], l[2]};
  high = {h[0], h[1], h[2]};
}

void SetBounds(Bounds& bounds, Vector3 low, Vector3 high) noexcept {
  bounds.center = (low + high) * 0.5F;
  bounds.extents = (high - low) * 0.5F;
}

// IsWellFormed in two halves: the sizes, which cost nothing to check, and the indices, which a
// merge checks just before it copies them, while they are in the cache.
bool ListsAgree(const Mesh& mesh) noexcept {
  const std::size_t n = mesh.vertices.size();
  if (n > Mesh::kMaxVertices) return false;
  if ((!mesh.normals.empty() && mesh.normals.size() != n) ||
      (!mesh.uv.empty() && mesh.uv.size() != n) ||
      (!mesh.colors.empty() && mesh.colors.size() != n)) {
    return false;
  }
  if (mesh.triangles.size() % 3 != 0) return false;
  return std::ranges::all_of(mesh.subMeshes, [&mesh](const Mesh::SubMesh& sub) {
    return sub.indexCount % 3 == 0 &&
           std::uint64_t{sub.firstIndex} + sub.indexCount <= mesh.triangles.size();
  });
}

bool IndicesInRange(const Mesh& mesh) noexcept {
  if (mesh.triangles.empty()) return true;
  const std::size_t n = mesh.vertices.size();
  if (n == 0 || n > Mesh::kMaxVertices) return false;
  // An index past the last vertex makes last - index negative, one of 2^31 or more has its top
  // bit set itself: OR-ing both over every index is a reduction that runs in vector registers
  // (unlike a search, or a maximum, which plain x86-64 has no unsigned instruction for).
  const auto last = static_cast<std::uint32_t>(n - 1);
  std::uint32_t bits = 0;
  for (const std::uint32_t index : mesh.triangles) bits |= (last - index) | index;
  return (bits >> 31U) == 0;
}

// Appends by one copy of the bytes: the engine's vectors have member defaults, which makes
// the library construct them one by one in insert.
template <class T>
void Append(std::vector<T>& to, std::span<const T> from) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (from.empty()) return;
  const std::size_t at = to.size();
  to.resize(at + from.size());
  std::memcpy(to.data() + at, from.data(), from.size_bytes());
}

}  // namespace

void Mesh::RecalculateBounds() noexcept {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vector3 low = vertices.front();
  Vector3 high = low;
  ExtendBounds(vertices, low, high);
  SetBounds(bounds, low, high);
}

bool Mesh::IsWellFormed() const noexcept { return ListsAgree(*this) && IndicesInRange(*this); }

namespace {

void WarnMalformed(const CombineInstance& input, std::size_t position) {
  Log::Warning(fmt::format("CombineMeshes: input {} is malformed or has no sub-mesh {}, skipped",
                           position, input.subMeshIndex));
}

// The checks that cost nothing; the indices are checked as each input is copied.
bool Usable(const CombineInstance& input, std::size_t position) {
  if (input.mesh == nullptr) {
    Log::Warning(fmt::format("CombineMeshes: input {} has no mesh, skipped", position));
    return false;
  }
  if (!ListsAgree(*input.mesh) || input.subMeshIndex < 0 ||
      input.subMeshIndex >= input.mesh->subMeshCount()) {
    WarnMalformed(input, position);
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
  std::size_t indices = 0;
  bool anyNormals = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!Usable(inputs[i], i)) continue;
    usable[i] = 1;
    total += inputs[i].mesh->vertices.size();
    indices += inputs[i].mesh->GetSubMesh(inputs[i].subMeshIndex).indexCount;
    anyNormals = anyNormals || !inputs[i].mesh->normals.empty();
  }
  if (total > kMaxVertices) {
    // Inputs with bad indices are left out of the count before refusing.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (usable[i] != 0 && !IndicesInRange(*inputs[i].mesh)) {
        usable[i] = 0;
        total -= inputs[i].mesh->vertices.size();
      }
    }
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
  triangles.reserve(indices);
  if (anyNormals) normals.reserve(count);
  bool keptNormals = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const CombineInstance& input = inputs[i];
    if (usable[i] == 0) continue;
    const Mesh& from = *input.mesh;
    if (!IndicesInRange(from)) {
      WarnMalformed(input, i);
      continue;
    }
    keptNormals = keptNormals || !from.normals.empty();
    const auto base = static_cast<std::uint32_t>(vertices.size());
    if (useMatrices && !input.transform.isIdentity()) {
      vertices.resize(base + from.vertices.size());
      Vector3* to = vertices.data() + base;
      const Matrix4x4& m = input.transform;
      for (const Vector3& v : from.vertices) *to++ = m.MultiplyPoint3x4(v);
    } else {
      Append<Vector3>(vertices, from.vertices);
    }
    if (from.uv.empty()) {
      uv.resize(vertices.size());
    } else {
      Append<Vector2>(uv, from.uv);
    }
    if (from.colors.empty()) {
      colors.resize(vertices.size(), Color32{255, 255, 255, 255});
    } else {
      Append<Color32>(colors, from.colors);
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
        Append<Vector3>(normals, from.normals);
      }
    }
    const SubMesh range = from.GetSubMesh(input.subMeshIndex);
    const auto first = static_cast<std::uint32_t>(triangles.size());
    triangles.resize(first + range.indexCount);
    const std::uint32_t* source = from.triangles.data() + range.firstIndex;
    std::uint32_t* target = triangles.data() + first;
    for (std::uint32_t k = 0; k < range.indexCount; ++k) target[k] = base + source[k];
    if (!mergeSubMeshes) subMeshes.push_back({first, range.indexCount});
  }
  if (!keptNormals) normals.clear();
  RecalculateBounds();
  return true;
}

}  // namespace engine
