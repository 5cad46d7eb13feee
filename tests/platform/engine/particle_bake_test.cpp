/*
 * Bakes particles and their trails into meshes and checks the vertices, colours and indices that
 * come out. The fixture prepares one still particle; a test changes the settings, calls Play,
 * steps the system with Simulate and bakes through the renderer. Emission settings have to be in
 * place before that, as the burst fires at time zero. The last group checks that two ways of
 * baking, separately with a later merge or straight onto an existing mesh, give identical results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/particle_system_renderer.hpp"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemRenderer;

// Reduces the system to one particle of size 4 that lives 1 s and stays where it was emitted, so
// the expected numbers can be worked out by hand.
class ParticleBake : public engine_testing::EngineTest {
 protected:
  // The object lives in the engine of the base class, which is built first and so exists by now.
  ParticleBake() : object(engine.CreateGameObject("fx")) {
    system = &object.AddComponent<ParticleSystem>();
    renderer = &object.AddComponent<ParticleSystemRenderer>();
    system->Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    system->main.startSpeed = 0.0F;
    system->main.startSize = 4.0F;
    system->main.startLifetime = 1.0F;
    system->emission.rateOverTime = 0.0F;
    // The single source of particles: one at time zero, with the steady rate at 0.
    system->emission.bursts = {{0.0F, 1.0F, 1, 0.01F, 1.0F}};
    system->shape.enabled = false;
  }
  engine::GameObject& object;
  ParticleSystem* system = nullptr;
  ParticleSystemRenderer* renderer = nullptr;
};

struct FrameCase {
  float age;
  // The lower-left corner of the expected tile; v grows upwards, so the top row starts at 0.5.
  engine::Vector2 uvMin;
};

class GridFrames : public ParticleBake, public ::testing::WithParamInterface<FrameCase> {};

// A 2 x 2 sheet over the lifetime: frames left to right from the top row.
INSTANTIATE_TEST_SUITE_P(Cases, GridFrames,
                         ::testing::Values(FrameCase{0.1F, {0.0F, 0.5F}},
                                           FrameCase{0.3F, {0.5F, 0.5F}},
                                           FrameCase{0.6F, {0.0F, 0.0F}},
                                           FrameCase{0.9F, {0.5F, 0.0F}}));

TEST_P(GridFrames, PickTheTileOfTheParticlesAge) {
  system->textureSheetAnimation.enabled = true;
  system->textureSheetAnimation.numTilesX = 2;
  system->textureSheetAnimation.numTilesY = 2;
  system->Play();
  // Four tiles share a lifetime of 1 s, 0.25 s each: age 0.3 falls in the second, the right one of
  // the top row, at (0.5, 0.5).
  system->Simulate(GetParam().age, false);
  engine::Mesh mesh;
  ASSERT_TRUE(renderer->BakeMesh(mesh));
  ASSERT_EQ(mesh.uv.size(), 4U);
  EXPECT_NEAR(mesh.uv[0].x, GetParam().uvMin.x, 1e-6);
  EXPECT_NEAR(mesh.uv[0].y, GetParam().uvMin.y, 1e-6);
  EXPECT_NEAR(mesh.uv[2].x, GetParam().uvMin.x + 0.5F, 1e-6);
}

TEST_F(ParticleBake, QuadsCarryPlaceSizeAndColourOverLifetime) {
  object.transform().set_localScale({2, 2, 1});
  system->colorOverLifetime.enabled = true;
  system->colorOverLifetime.color.mode = engine::MinMaxGradient::Mode::Gradient;
  // Alpha falls from 1 to 0 over the lifetime, so halfway it is 0.5, stored as 128.
  system->colorOverLifetime.color.gradient.SetKeys({{{1, 1, 1, 1}, 0}}, {{1, 0}, {0, 1}});
  system->Play();
  system->Simulate(0.5F, false);
  engine::Mesh mesh;
  ASSERT_TRUE(renderer->BakeMesh(mesh, true));
  ASSERT_EQ(mesh.vertices.size(), 4U);
  // Scaled by the object's local scale: 4 units at scale 2 is 8 across.
  EXPECT_FLOAT_EQ(mesh.vertices[2].x - mesh.vertices[0].x, 8.0F);
  EXPECT_EQ(mesh.colors[0].a, 128);
  EXPECT_EQ(mesh.triangles.size(), 6U);

  renderer->renderMode = engine::ParticleSystemRenderMode::None;
  // A bake that draws nothing empties the mesh, so the quad from the earlier call does not linger.
  EXPECT_FALSE(renderer->BakeMesh(mesh));
  EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(ParticleBake, AParticleMeshTooBigOrMalformedIsNotDrawn) {
  renderer->renderMode = engine::ParticleSystemRenderMode::Mesh;
  auto bad = std::make_shared<engine::Mesh>();
  bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  bad->triangles = {0, 1, 9};
  // The renderer shares this mesh, so the correction to its triangles below is picked up by the
  // next bake. Index 9 is past the 3 vertices.
  renderer->mesh = bad;
  system->Play();
  system->Simulate(0.1F, false);
  engine::Mesh mesh;
  EXPECT_FALSE(renderer->BakeMesh(mesh));
  EXPECT_FALSE(renderer->BakeMesh(mesh));
  // Two refused bakes leave one warning, so a bad mesh does not flood the log.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "the particle mesh is malformed"), 1);
  bad->triangles = {0, 1, 2};
  EXPECT_TRUE(renderer->BakeMesh(mesh));
  EXPECT_EQ(mesh.vertices.size(), 3U);
}

}  // namespace

struct TrailSpaceCase {
  bool worldSpace;
  // Where the trail ends along x once the still particle's object has moved 50 units: its
  // head lies on the point laid last, so the strip is turned across there and reaches half its
  // width (0.5) past it.
  float low;
  float high;
};

class TrailSpace : public ParticleBake, public ::testing::WithParamInterface<TrailSpaceCase> {};

// In world space the strip runs from the old place at 0 to the head at 50, plus 0.5. In local
// space it is one point at 0 with half a width on either side.
INSTANTIATE_TEST_SUITE_P(Cases, TrailSpace,
                         ::testing::Values(TrailSpaceCase{true, 0.0F, 50.5F},
                                           TrailSpaceCase{false, -0.5F, 0.5F}));

// World-space trails stay where they were laid when the system moves, and are baked in world
// coordinates; local ones move with it (a still particle's trail is then a single point).
TEST_P(TrailSpace, MovingTheSystemLeavesWorldSpaceTrailsBehind) {
  system->main.startLifetime = 10.0F;
  system->trails.enabled = true;
  system->trails.worldSpace = GetParam().worldSpace;
  system->Play();
  // Lays the first point before the object moves; in world space the step after the move adds one
  // at the new place.
  system->Simulate(0.1F, false);
  object.transform().set_position({50, 0, 0});
  system->Simulate(0.1F, false);
  engine::Mesh trail;
  ASSERT_TRUE(renderer->BakeTrailsMesh(trail, true));
  trail.RecalculateBounds();
  EXPECT_NEAR(trail.bounds.min().x, GetParam().low, 1e-4);
  EXPECT_NEAR(trail.bounds.max().x, GetParam().high, 1e-4);
}

namespace {

struct IntoCase {
  const char* name;
  engine::ParticleSystemRenderMode mode;
  bool trails;
  engine::Matrix4x4 particles;
  engine::Matrix4x4 trailMatrix;
};

class BakeInto : public ParticleBake, public ::testing::WithParamInterface<IntoCase> {};

// Scales first, then moves: x becomes 0.5x + 3.5 and y becomes 2y - 2.25.
const engine::Matrix4x4 kMoved =
    engine::Matrix4x4::Translate({3.5F, -2.25F, 1}) * engine::Matrix4x4::Scale({0.5F, 2, 1});

INSTANTIATE_TEST_SUITE_P(
    Cases, BakeInto,
    ::testing::Values(IntoCase{"AsBaked", engine::ParticleSystemRenderMode::Billboard, true,
                               engine::Matrix4x4::Identity(), engine::Matrix4x4::Identity()},
                      IntoCase{"EachThroughItsMatrix", engine::ParticleSystemRenderMode::Billboard,
                               true, kMoved, engine::Matrix4x4::Translate({-7, 1, 0})},
                      IntoCase{"StretchedWithoutTrails", engine::ParticleSystemRenderMode::Stretch,
                               false, kMoved, kMoved},
                      IntoCase{"OnlyTrails", engine::ParticleSystemRenderMode::None, true,
                               engine::Matrix4x4::Identity(), kMoved}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Baking onto a mesh that already holds something adds exactly what baking into meshes of
// their own and merging those onto it with the same matrices would: the same floats, the same
// index numbers, in the same order.
TEST_P(BakeInto, AddsWhatBakingAndMergingWould) {
  const IntoCase& c = GetParam();
  renderer->renderMode = c.mode;
  // Speed and gravity keep the particles moving, so their trails have some length to bake.
  system->main.startSpeed = 30.0F;
  system->main.gravityModifier = 2.0F;
  system->emission.bursts = {{0.0F, 12.0F, 1, 0.01F, 1.0F}};
  system->shape.enabled = true;
  system->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  system->colorOverLifetime.enabled = true;
  system->colorOverLifetime.color.mode = engine::MinMaxGradient::Mode::Gradient;
  system->colorOverLifetime.color.gradient.SetKeys({{{1, 0.5F, 0.2F, 1}, 0}, {{0, 1, 1, 1}, 1}},
                                                   {{1, 0}, {0.2F, 1}});
  system->trails.enabled = c.trails;
  system->trails.minVertexDistance = 0.5F;
  system->trails.widthOverTrail =
      engine::MinMaxCurve::Of(engine::AnimationCurve::Linear(0, 2, 1, 0));
  object.transform().set_localScale({1.5F, 1.5F, 1});
  system->Play();
  // This makes 0.4 s in all, well inside the 1 s lifetime, so the particles are still alive when
  // baked.
  for (int i = 0; i < 12; ++i) system->Simulate(1.0F / 30.0F, false);

  engine::Mesh before;
  // The target must not start empty: these 4 vertices force the added indices to be shifted.
  engine::AddQuad(before, {0, 0}, {1, 1}, {0, 0}, {1, 1}, engine::Color32{9, 8, 7, 6});
  engine::Mesh quads;
  engine::Mesh strips;
  const auto baked = renderer->BakeMeshes(&quads, &strips, true);
  ASSERT_EQ(baked.trails, c.trails);
  // The order here is the one BakeMeshesInto has to reproduce: old contents, particles, trails.
  const std::vector<engine::CombineInstance> inputs{{&before, 0, engine::Matrix4x4::Identity()},
                                                    {&quads, 0, c.particles},
                                                    {&strips, 0, c.trailMatrix}};
  engine::Mesh merged;
  ASSERT_TRUE(merged.CombineMeshes(inputs, true, true));

  engine::Mesh target = before;
  // Identity goes in as a null pointer. Other matrices are pointed to inside the test parameter,
  // which outlives the call.
  const auto place = [](const engine::Matrix4x4& m) { return m.isIdentity() ? nullptr : &m; };
  const auto added = renderer->BakeMeshesInto(target, {true, place(c.particles)},
                                              {true, place(c.trailMatrix)}, true);
  EXPECT_EQ(added.particleVertices, quads.vertices.size());
  EXPECT_EQ(added.trailVertices, strips.vertices.size());
  EXPECT_EQ(added.particleIndices + added.trailIndices + before.triangles.size(),
            merged.triangles.size());
  // Keeps the comparisons below from passing on two meshes to which nothing was added.
  EXPECT_GT(target.vertices.size(), before.vertices.size());
  // Compared exactly, without a tolerance, so both ways must arrive at the same floats. Nothing
  // steps the system between the bakes, so they see the same particles.
  EXPECT_EQ(target.vertices, merged.vertices);
  EXPECT_EQ(target.uv, merged.uv);
  EXPECT_EQ(target.triangles, merged.triangles);
  ASSERT_EQ(target.colors.size(), merged.colors.size());
  for (std::size_t i = 0; i < target.colors.size(); ++i) {
    const engine::Color32 a = target.colors[i];
    const engine::Color32 b = merged.colors[i];
    ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << "vertex " << i;
  }
}

}  // namespace
