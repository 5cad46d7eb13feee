#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"

namespace engine {

// The most a mesh written out in a document may hold: templates carry small meshes, and each
// number in one is many bytes of text.
inline constexpr std::size_t kMaxDocumentMeshVertices = 65536;
inline constexpr std::size_t kMaxDocumentMeshIndices = 3 * kMaxDocumentMeshVertices;

// A mesh as a document writes it: {"vertices": [[x, y(, z)], ...], "uv": [[u, v], ...],
// "colors": [[r, g, b(, a)], ...], "triangles": [i, ...]}, "uv" and "colors" optional (else
// one per vertex). Throws std::invalid_argument for a mesh past the limits above, lists of the
// wrong length or an index that names no vertex.
std::shared_ptr<const Mesh> MeshFromDocument(const nlohmann::json& value);

// The one material of that name: documents name a material and every renderer that names it
// shares it, as renderers share a material asset, so that merging groups them. Kept while
// something holds it.
std::shared_ptr<const Material> SharedMaterial(const std::string& name);

}  // namespace engine
