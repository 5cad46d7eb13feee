/*
 * Builds small groups of quads in two materials and checks how MeshConbine joins them into one
 * object per material. Merge handles the first material during the call and the rest over later
 * frames, so the tests step the engine between a merge and its later results. MergeObjectFor and
 * the merged list show what has been built, while the active flags of the pieces show what has
 * been replaced. The remaining tests cover repeated merges, hiding and clearing, paused animators,
 * skipped input and a merge that is cut short.
 */
#include "widgets/mesh_conbine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/mesh.hpp"

namespace {

// A quad of four vertices from (0, 0) to (1, 1).
std::shared_ptr<engine::Mesh> Quad() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  mesh->triangles = {0, 1, 2, 2, 3, 0};
  return mesh;
}

class MeshConbineTest : public engine_testing::EngineTest {
 protected:
  // The engine belongs to the base class and so exists before this initialiser uses it.
  MeshConbineTest() : merger(engine.CreateGameObject("Merger").AddComponent<MeshConbine>()) {}

  engine::GameObject& Group(const std::string& name) { return engine.CreateGameObject(name); }
  // The object is parented first and placed afterwards, so `at` is relative to the group. Each
  // piece gets a mesh of its own, while pieces given the same material pointer share it and are
  // merged together.
  engine::MeshRenderer& Piece(engine::GameObject& parent, const std::string& name,
                              std::shared_ptr<const engine::Material> material,
                              engine::Vector3 at = {0, 0, 0}) {
    auto& object = engine.CreateGameObject(name);
    object.transform().SetParent(&parent.transform(), false);
    object.transform().set_localPosition(at);
    object.AddComponent<engine::MeshFilter>().sharedMesh = Quad();
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.material = std::move(material);
    return renderer;
  }
  // Needs a merge object that exists and already has its mesh, as nothing is checked for null
  // here.
  static std::size_t VerticesOf(const engine::GameObject* merge) {
    return merge->GetComponent<engine::MeshFilter>()->sharedMesh->vertices.size();
  }

  MeshConbine& merger;
  std::shared_ptr<engine::Material> a = engine::Material::Create("A");
  std::shared_ptr<engine::Material> b = engine::Material::Create("B");
};

TEST_F(MeshConbineTest, MergesOneMaterialPerFrameThenCallsBack) {
  auto& first = Group("first");
  auto& second = Group("second");
  // The a pieces sit in different groups, which shows that grouping by material goes across the
  // whole list passed to Merge.
  auto& a1 = Piece(first, "a1", a, {10, 5, 0});
  auto& b1 = Piece(first, "b1", b);
  auto& a2 = Piece(second, "a2", a);
  int called = 0;
  merger.Merge({&first, &second}, [&] { ++called; });

  // The first material at once, the second a frame later, the callback the frame after.
  const engine::GameObject* mergeA = merger.MergeObjectFor(a);
  ASSERT_NE(mergeA, nullptr);
  EXPECT_EQ(merger.MergeObjectFor(b), nullptr);
  EXPECT_EQ(mergeA->name(), "Merge");
  EXPECT_EQ(mergeA->transform().parent(), &merger.transform());
  // Two quads of 4 vertices each.
  EXPECT_EQ(VerticesOf(mergeA), 8U);
  // Pieces are switched off only when their own material is merged, so b1 must stay visible until
  // the next frame or it would vanish for a while.
  EXPECT_FALSE(a1.gameObject().activeSelf());
  EXPECT_FALSE(a2.gameObject().activeSelf());
  EXPECT_TRUE(b1.gameObject().activeSelf());
  engine.Step(0.1);
  ASSERT_NE(merger.MergeObjectFor(b), nullptr);
  EXPECT_EQ(VerticesOf(merger.MergeObjectFor(b)), 4U);
  // Both materials are done at this point, yet the callback waits for one more frame.
  EXPECT_EQ(called, 0);
  engine.Step(0.1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(merger.merged.size(), 2U);

  // In world coordinates: a1's quad moved by its object's place.
  const auto& mesh = *mergeA->GetComponent<engine::MeshFilter>()->sharedMesh;
  // The quad's first corner (0, 0, 0) moves by a1's position (10, 5, 0).
  EXPECT_EQ(mesh.vertices[0], (engine::Vector3{10, 5, 0}));
  EXPECT_EQ(mesh.subMeshCount(), 1);
  // Each quad has two triangles, so 2 x 6 indices, all in a single submesh.
  EXPECT_EQ(mesh.triangles.size(), 12U);
  EXPECT_EQ(mergeA->GetComponent<engine::MeshRenderer>()->material, a);
}

TEST_F(MeshConbineTest, TurnedPiecesMergeWhereTheyDraw) {
  auto& group = Group("turned");
  // The turn is on the group and not on the piece, so the merge has to apply the parent's
  // transform too.
  group.transform().set_localEulerAngles({0, 0, 90});
  Piece(group, "a1", a, {10, 0, 0});
  merger.Merge(&group, nullptr);
  const auto& mesh = *merger.MergeObjectFor(a)->GetComponent<engine::MeshFilter>()->sharedMesh;
  // Corner (1, 1) of the quad at (10, 0) is (11, 1) in the group, turned a quarter to (-1, 11).
  const engine::Vector3 expected[] = {{0, 10, 0}, {-1, 10, 0}, {-1, 11, 0}, {0, 11, 0}};
  ASSERT_EQ(mesh.vertices.size(), 4U);
  // Compared with a tolerance because the quarter turn goes through floating-point rotation.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(mesh.vertices[i].x, expected[i].x, 1e-5F) << i;
    EXPECT_NEAR(mesh.vertices[i].y, expected[i].y, 1e-5F) << i;
  }
}

TEST_F(MeshConbineTest, MergingAgainFoldsTheEarlierMergeIn) {
  auto& first = Group("first");
  Piece(first, "a1", a);
  merger.Merge(&first, nullptr);
  engine.Step(0.1);
  const engine::GameObject* mergeA = merger.MergeObjectFor(a);
  ASSERT_NE(mergeA, nullptr);
  auto& more = Group("more");
  Piece(more, "a2", a, {3, 0, 0});
  Piece(more, "a3", a, {6, 0, 0});
  merger.Merge(&more, nullptr);
  engine.Step(0.1);
  // The same object is kept and only its mesh grows, so pointers to it stay good across merges: 4
  // vertices from the first merge plus 2 x 4 new ones make 12.
  EXPECT_EQ(merger.MergeObjectFor(a), mergeA);
  EXPECT_EQ(VerticesOf(mergeA), 12U);
  EXPECT_TRUE(mergeA->activeSelf());
}

TEST_F(MeshConbineTest, HideShowAndInitCollections) {
  auto& first = Group("first");
  auto& a1 = Piece(first, "a1", a);
  merger.Merge(&first, nullptr);
  engine.Step(0.1);
  engine::GameObject* mergeA = merger.MergeObjectFor(a);
  merger.HideMerges();
  EXPECT_FALSE(mergeA->activeSelf());
  // Hiding the merges does not bring the original pieces back, so neither is drawn until
  // ShowMerges.
  EXPECT_FALSE(a1.gameObject().activeSelf());
  merger.ShowMerges();
  EXPECT_TRUE(mergeA->activeSelf());
  merger.InitCollections();
  // InitCollections destroys the merge objects and empties the list, but the pieces they replaced
  // stay switched off.
  EXPECT_FALSE(mergeA->IsAlive());
  EXPECT_TRUE(merger.merged.empty());
  EXPECT_FALSE(a1.gameObject().activeSelf());
}

TEST_F(MeshConbineTest, PausesAnimatorsUntilStartAnim) {
  auto& first = Group("first");
  Piece(first, "a1", a);
  auto& animator = first.AddComponent<engine::Animator>();
  merger.Merge(&first, nullptr);
  // The animator is already off when Merge returns, and it is kept in anims so that StartAnim can
  // find it again.
  EXPECT_FALSE(animator.enabled());
  ASSERT_EQ(merger.anims.size(), 1U);
  merger.StartAnim();
  EXPECT_TRUE(animator.enabled());
}

TEST_F(MeshConbineTest, SkipsWhatCannotBeMerged) {
  // A lone object without children merges nothing, and still calls back.
  auto& lone = Group("lone");
  lone.AddComponent<engine::MeshFilter>().sharedMesh = Quad();
  lone.AddComponent<engine::MeshRenderer>().material = a;
  int called = 0;
  merger.Merge(&lone, [&] { ++called; });
  // With nothing to merge the callback comes during the call, without waiting for a frame.
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(merger.merged.empty());

  // Renderers without a material, and destroyed ones, are left out.
  auto& group = Group("group");
  Piece(group, "bare", nullptr);
  auto& gone = Piece(group, "gone", b);
  Piece(group, "kept", a);
  // No frame runs between Destroy and Merge, so the piece has to be left out as soon as its
  // destruction is asked for.
  engine.Destroy(&gone.gameObject());
  merger.Merge(&group, [&] { ++called; });
  engine.Step(0.1);
  EXPECT_EQ(called, 2);
  // One entry, for material a. An entry for b would mean that the destroyed piece had been taken
  // in.
  ASSERT_EQ(merger.merged.size(), 1U);
  EXPECT_EQ(VerticesOf(merger.MergeObjectFor(a)), 4U);
}

TEST_F(MeshConbineTest, DisablingStopsARunningMerge) {
  auto& first = Group("first");
  Piece(first, "a1", a);
  Piece(first, "b1", b);
  int called = 0;
  merger.Merge(&first, [&] { ++called; });
  // Material a was merged inside Merge, so disabling can only stop what was still to come: b is
  // never merged and the callback is dropped, however many frames follow.
  merger.set_enabled(false);
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_NE(merger.MergeObjectFor(a), nullptr);
  EXPECT_EQ(merger.MergeObjectFor(b), nullptr);
  EXPECT_EQ(called, 0);
}

}  // namespace
