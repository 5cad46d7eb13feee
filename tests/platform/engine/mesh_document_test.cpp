/*
 * Checks the reading of meshes from JSON documents and the sharing of materials by name.
 * MeshFromDocument either returns a finished mesh with its bounds or throws std::invalid_argument,
 * whose text gives the reason.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/mesh_document.hpp"

namespace {

using nlohmann::json;

TEST(MeshDocument, ReadsVerticesColoursAndTrianglesAndBoundsThem) {
  // Missing parts are filled in: a two-number vertex gets z 0 and a three-number colour gets alpha
  // 255. Channels from 0 to 1 become bytes with rounding, so 0.5 gives 127.5 and ends as 128.
  const auto mesh = engine::MeshFromDocument(json::parse(R"({
    "vertices": [[0, 0], [10, 0, 2], [0, 20]],
    "uv": [[0, 0], [1, 0], [0, 1]],
    "colors": [[1, 0, 0], [0, 1, 0, 0.5], [0, 0, 1]],
    "triangles": [0, 2, 1]})"));
  ASSERT_EQ(mesh->vertices.size(), 3U);
  EXPECT_EQ(mesh->vertices[0].z, 0.0F);
  EXPECT_EQ(mesh->vertices[1].z, 2.0F);
  EXPECT_EQ(mesh->colors[1], (engine::Color32{0, 255, 0, 128}));
  EXPECT_EQ(mesh->colors[2].a, 255);
  EXPECT_THAT(mesh->triangles, testing::ElementsAre(0U, 2U, 1U));
  EXPECT_EQ(mesh->bounds.max().y, 20.0F);
}

TEST(MeshDocument, RefusesMeshesItCannotDraw) {
  // Each reason is a piece of the expected message, so a mesh refused on other grounds fails the
  // test too. The index 4294967296 is 2 to the 32nd, which would wrap to a valid 0 if narrowed to
  // 32 bits unchecked.
  const struct {
    json mesh;
    std::string reason;
  } cases[] = {
      {json::parse(R"([1, 2])"), "a mesh is"},
      {json::parse(R"({"vertices": [[0, 0]]})"), "a mesh is"},
      {json::parse(R"({"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 3]})"),
       "malformed"},
      {json::parse(R"({"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1]})"), "malformed"},
      {json::parse(R"({"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, -2]})"),
       "whole number"},
      {json::parse(R"({"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 4294967296]})"),
       "malformed"},
      {json::parse(
           R"({"vertices": [[0, 0], [1, 0], [0, 1]], "colors": [[1, 1, 1]], "triangles": []})"),
       "malformed"},
      {json::parse(R"({"vertices": [[0]], "triangles": []})"), "a vertex is"},
      {json::parse(R"({"vertices": [[0, "x"]], "triangles": []})"), "a coordinate is a number"},
      {json{{"vertices", json::array()},
            {"triangles", std::vector<int>(engine::kMaxDocumentMeshIndices + 3, 0)}},
       "more than"},
  };
  for (const auto& c : cases) {
    // The last case holds a very long index list, so the trace is cut to 80 characters.
    SCOPED_TRACE(c.mesh.dump().substr(0, 80));
    try {
      engine::MeshFromDocument(c.mesh);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& refused) {
      EXPECT_THAT(refused.what(), testing::HasSubstr(c.reason));
    }
  }
}

TEST(MeshDocument, RenderersNamingOneMaterialShareIt) {
  // Compares pointers: one name gives one shared object, not equal copies.
  const auto gold = engine::SharedMaterial("Gold");
  EXPECT_EQ(engine::SharedMaterial("Gold"), gold);
  EXPECT_NE(engine::SharedMaterial("Teal"), gold);
  EXPECT_EQ(gold->name(), "Gold");
  EXPECT_THROW(engine::SharedMaterial(""), std::invalid_argument);
  EXPECT_THROW(engine::SharedMaterial(std::string(257, 'm')), std::invalid_argument);
}

}  // namespace
