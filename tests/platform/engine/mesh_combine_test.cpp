/*
 * Checks how meshes are merged and how matrices are inverted. CombineMeshes appends the vertices
 * of each usable input, moved by its matrix, and shifts its indices past the vertices already
 * there. Unusable inputs are skipped with a warning, while a total over the limit fails the whole
 * merge.
 */
#include "platform/engine/mesh.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/log_capture.hpp"

namespace {

using engine::CombineInstance;
using engine::Matrix4x4;
using engine::Mesh;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

Mesh Triangle(float x) {
  Mesh mesh;
  mesh.vertices = {{x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}};
  mesh.triangles = {0, 1, 2};
  return mesh;
}

TEST(CombineMeshes, PlacesEachInputByItsMatrixAndOffsetsItsIndices) {
  const Mesh a = Triangle(0);
  const Mesh b = Triangle(0);
  // Products apply right to left: scale, then move. The vertex (0, 1, 0) of b becomes (0, 2, 0),
  // then (10, 7, 0). The result spans x 0 to 12 and y 0 to 7, hence the centre (6, 3.5).
  const std::vector<CombineInstance> inputs = {
      {&a, 0, Matrix4x4::Identity()},
      {&b, 0, Matrix4x4::Translate({10, 5, 0}) * Matrix4x4::Scale({2, 2, 2})}};
  Mesh merged;
  ASSERT_TRUE(merged.CombineMeshes(inputs, true, true));
  EXPECT_THAT(merged.triangles, ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_EQ(merged.vertices[4], (Vector3{10, 7, 0}));
  EXPECT_EQ(merged.subMeshCount(), 1);
  EXPECT_EQ(merged.bounds.center, (Vector3{6, 3.5F, 0}));
  EXPECT_EQ(merged.colors.size(), 6U);

  // The second argument as false keeps a submesh per input, and the third as false ignores the
  // matrices. The earlier contents of merged are replaced.
  ASSERT_TRUE(merged.CombineMeshes(inputs, false, false));
  EXPECT_EQ(merged.vertices[4], (Vector3{0, 1, 0}));
  ASSERT_EQ(merged.subMeshCount(), 2);
  EXPECT_EQ(merged.GetSubMesh(1).firstIndex, 3U);
  EXPECT_EQ(merged.GetSubMesh(1).indexCount, 3U);
}

TEST(CombineMeshes, CombiningAMeshIntoItselfKeepsItsOldContents) {
  Mesh mesh = Triangle(0);
  const std::vector<CombineInstance> inputs = {{&mesh, 0, Matrix4x4::Identity()},
                                               {&mesh, 0, Matrix4x4::Translate({1, 0, 0})}};
  // Source and target are one object, so the old contents must still be readable while the result
  // is built.
  ASSERT_TRUE(mesh.CombineMeshes(inputs));
  EXPECT_EQ(mesh.vertices.size(), 6U);
  EXPECT_EQ(mesh.vertices[3], (Vector3{1, 0, 0}));
}

TEST(CombineMeshes, SkipsMalformedInputsWithAWarning) {
  testing_support::LogCapture log;
  Mesh outOfRange = Triangle(0);
  outOfRange.triangles = {0, 1, 7};
  Mesh shortColours = Triangle(0);
  shortColours.colors = {{1, 2, 3, 4}};
  const Mesh good = Triangle(3);
  // The faults in order: an index past the 3 vertices, no mesh, 1 colour for 3 vertices, and a
  // submesh that does not exist. Just the last input is merged.
  const std::vector<CombineInstance> inputs = {{&outOfRange, 0, Matrix4x4::Identity()},
                                               {nullptr, 0, Matrix4x4::Identity()},
                                               {&shortColours, 0, Matrix4x4::Identity()},
                                               {&good, 4, Matrix4x4::Identity()},
                                               {&good, 0, Matrix4x4::Identity()}};
  Mesh merged;
  ASSERT_TRUE(merged.CombineMeshes(inputs));
  EXPECT_EQ(merged.vertices.size(), 3U);
  EXPECT_EQ(merged.vertices[0], (Vector3{3, 0, 0}));
  EXPECT_EQ(log.Count(engine::LogType::Warning, "CombineMeshes: input"), 4);
}

TEST(CombineMeshes, RefusesATotalPastTheVertexLimit) {
  testing_support::LogCapture log;
  Mesh big;
  big.vertices.resize(Mesh::kMaxVertices / 2 + 1);
  // Two halves, each one vertex over, exceed the limit together. A refused merge also empties the
  // target of its old triangle.
  std::vector<CombineInstance> inputs(2, {&big, 0, Matrix4x4::Identity()});
  Mesh merged = Triangle(0);
  EXPECT_FALSE(merged.CombineMeshes(inputs));
  EXPECT_TRUE(merged.vertices.empty());
  EXPECT_THAT(log.messages(), ::testing::Contains(HasSubstr("nothing combined")));
}

TEST(Matrix4x4, InverseUndoesAnAffineMatrixAndASingularOneGivesIdentity) {
  const Matrix4x4 m = Matrix4x4::Translate({3, -2, 1}) * Matrix4x4::Scale({2, 4, 0.5F});
  const Vector3 p{1.5F, 2, -3};
  const Vector3 back = m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p));
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_NEAR(back.z, p.z, 1e-5);
  EXPECT_TRUE(Matrix4x4::Scale({0, 1, 1}).inverse().isIdentity());
}

}  // namespace
