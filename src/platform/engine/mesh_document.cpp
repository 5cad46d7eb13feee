/*
 * Turns parsed JSON into a checked mesh, and material names into shared materials. The mesh reader
 * bounds each list before copying it, leaves the checks between lists to IsWellFormed, and works
 * out the bounds last. Normals and sub-meshes stay empty, so the whole index list is one sub-mesh.
 * The two functions share no state; only the material lookup keeps any between calls.
 */
#include "platform/engine/mesh_document.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/gradient.hpp"
#include "platform/engine/graphic.hpp"

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxMaterialName = 256;

// The key must be present, as at() throws the JSON library's own exception otherwise. The result
// refers into `value` and lives no longer than it.
const json& List(const json& value, const char* key, std::size_t most) {
  const json& list = value.at(key);
  if (!list.is_array()) throw std::invalid_argument(std::string(key) + " is a list");
  if (list.size() > most) {
    throw std::invalid_argument(std::string(key) + " has more than " + std::to_string(most) +
                                " entries");
  }
  return list;
}

float Coordinate(const json& value) {
  if (!value.is_number()) throw std::invalid_argument("a coordinate is a number");
  return value.get<float>();
}

}  // namespace

std::shared_ptr<const Mesh> MeshFromDocument(const json& value) {
  if (!value.is_object() || !value.contains("vertices") || !value.contains("triangles")) {
    throw std::invalid_argument("a mesh is {\"vertices\": [...], \"triangles\": [...]}");
  }
  auto mesh = std::make_shared<Mesh>();
  for (const json& v : List(value, "vertices", kMaxDocumentMeshVertices)) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) {
      throw std::invalid_argument("a vertex is [x, y] or [x, y, z]");
    }
    mesh->vertices.push_back(
        {Coordinate(v[0]), Coordinate(v[1]), v.size() == 3 ? Coordinate(v[2]) : 0.0F});
  }
  if (value.contains("uv")) {
    for (const json& uv : List(value, "uv", kMaxDocumentMeshVertices)) {
      if (!uv.is_array() || uv.size() != 2) throw std::invalid_argument("a uv is [u, v]");
      mesh->uv.push_back({Coordinate(uv[0]), Coordinate(uv[1])});
    }
  }
  if (value.contains("colors")) {
    for (const json& c : List(value, "colors", kMaxDocumentMeshVertices)) {
      Color color;
      from_json(c, color);
      mesh->colors.push_back(ToColor32(color));
    }
  }
  for (const json& index : List(value, "triangles", kMaxDocumentMeshIndices)) {
    if (!index.is_number_unsigned()) throw std::invalid_argument("an index is a whole number");
    // Clamped before narrowing: 4294967296 would otherwise wrap to 0 and name a real vertex. The
    // clamp value 65536 is past the last possible index, 65535, so IsWellFormed still refuses it.
    mesh->triangles.push_back(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(index.get<std::uint64_t>(), kMaxDocumentMeshVertices)));
  }
  if (!mesh->IsWellFormed()) {
    throw std::invalid_argument(
        "the mesh is malformed: uv and colours one per vertex, indices three to a triangle, each "
        "naming a vertex");
  }
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<const Material> SharedMaterial(const std::string& name) {
  if (name.empty() || name.size() > kMaxMaterialName) {
    throw std::invalid_argument("a material name has 1 to 256 characters");
  }
  // Main thread only, as every document is read there.
  static std::map<std::string, std::weak_ptr<const Material>, std::less<>> materials;
  // Names no longer used are swept each time the map has doubled, so that a document of many
  // names costs no more than its length.
  static std::size_t sweepAt = 64;
  // With 64 names all in use the next sweep waits for 128; with 10 left it waits for 64 again.
  if (materials.size() >= sweepAt) {
    std::erase_if(materials, [](const auto& entry) { return entry.second.expired(); });
    sweepAt = std::max<std::size_t>(64, materials.size() * 2);
  }
  // Indexing adds an empty entry for a new name, and lock() gives null for that as for an expired
  // one, so both go on to create the material. The map holds weak pointers and keeps no material
  // alive.
  if (auto known = materials[name].lock()) return known;
  std::shared_ptr<const Material> made = Material::Create(name);
  materials[name] = made;
  return made;
}

}  // namespace engine
