/*
 * Plays one seeded spark effect on the sort layer, draws the canvas into an off-screen target and
 * compares the result with a stored picture. AddEffect supplies still, long-lived particles that
 * are already playing, so the test overrides its settings, restarts it and then has the layer
 * collect it.
 */
#include <gtest/gtest.h>

#include "draw_fixtures.hpp"
#include "platform/render/canvas_compositor.hpp"
#include "sort_layer_fixture.hpp"

namespace {

class BakedEffect : public uiparticles_testing::SortLayerTest {};

// A ring of sparks with trails flying out of the layer at the screen's centre, fading from
// yellow to red, after half a second: the picture a content author would see.
TEST_F(BakedEffect, DrawsAsItsGoldenPicture) {
  auto& fx = AddEffect(*layerObject, "sparks", Material("Sparks"), 16, 6.0F);
  // A fixed seed makes the random speeds and rotations below come out the same on each run, which
  // a picture comparison needs.
  fx.randomSeed = 7;
  fx.shape.enabled = true;
  fx.shape.shapeType = engine::ParticleSystemShapeType::Circle;
  fx.shape.radius = 4.0F;
  fx.main.startSpeed = engine::MinMaxCurve::Between(40.0F, 90.0F);
  fx.main.startLifetime = 1.0F;
  fx.main.startRotation = engine::MinMaxCurve::Between(0.0F, 90.0F);
  fx.colorOverLifetime.enabled = true;
  fx.colorOverLifetime.color.mode = engine::MinMaxGradient::Mode::Gradient;
  fx.colorOverLifetime.color.gradient.SetKeys({{{1, 0.9F, 0.2F, 1}, 0}, {{1, 0.1F, 0.1F, 1}, 1}},
                                              {{1, 0}, {0.3F, 1}});
  fx.sizeOverLifetime.enabled = true;
  fx.sizeOverLifetime.size = engine::MinMaxCurve{};
  fx.sizeOverLifetime.size.mode = engine::MinMaxCurve::Mode::Curve;
  // Halfway through the one-second life this line from 1 to 0.3 gives 0.65.
  fx.sizeOverLifetime.size.curve = engine::AnimationCurve::Linear(0, 1, 1, 0.3F);
  fx.trails.enabled = true;
  fx.trails.minVertexDistance = 3.0F;
  fx.trails.lifetime = 0.25F;
  fx.trails.widthOverTrail = engine::MinMaxCurve{};
  fx.trails.widthOverTrail.mode = engine::MinMaxCurve::Mode::Curve;
  fx.trails.widthOverTrail.curve = engine::AnimationCurve::Linear(0, 3, 1, 0);
  fx.gameObject().GetComponent<engine::ParticleSystemRenderer>()->trailMaterial = Material("Trail");
  // AddEffect has already started the system with its own settings; clearing and replaying makes
  // the burst use the ones above.
  fx.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  fx.Play();
  layer->RefreshParticles();
  for (int i = 0; i < 30; ++i) Frame();

  const auto target = render_testing::Target(kScreen.x, kScreen.y, {0.08F, 0.08F, 0.15F, 1});
  engine::CanvasCompositor compositor;
  // The last Frame() has already baked this frame, so building the lists again reuses that mesh.
  for (const auto& list : engine::BuildCanvasDrawLists(engine, kScreen)) {
    compositor.Draw(list, *target);
  }
  EXPECT_TRUE(render_testing::MatchesGolden(*target, "baked_sparks"));
}

}  // namespace
