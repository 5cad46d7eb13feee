/*
 * Checks how a sort layer gathers the particle systems below it, bakes them into one mesh and
 * hands that mesh and its materials to the interface. A typical test adds effects, calls
 * RefreshParticles so the layer collects them, and then calls Frame, which steps the engine and
 * builds the draw lists, baking on the way. Results are read from the layer's mesh and index
 * flags, from its canvas renderer and from the returned lists. Settings changed after AddEffect
 * need a Stop and Play, because the effect is already playing by then.
 */
#include "uiparticles/karvo_particle_sort_layer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/mask.hpp"
#include "platform/engine/stencil_material.hpp"
#include "sort_layer_fixture.hpp"
#include "uiparticles/better_material.hpp"
#include "uiparticles/karvo_particle_sort_layer_updater.hpp"

namespace {

using engine::Vector3;
using karvo::ui_extensions::KarvoParticleSortLayer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SortLayer : public uiparticles_testing::SortLayerTest {};

// The order matters: systems are merged only while neighbours share a material, so A, A, B gives
// two groups. The index flags hold two entries per system, the particles first and the trail
// second, which makes six for three systems without trails.
TEST_F(SortLayer, BakesSystemsIntoOneMeshWithASubMeshPerRunOfOneMaterial) {
  const auto a = Material("A");
  const auto b = Material("B");
  AddEffect(*layerObject, "first", a, 3);
  AddEffect(*layerObject, "second", a, 2);
  AddEffect(*layerObject, "third", b, 4);
  layer->RefreshParticles();
  ASSERT_EQ(layer->particles().size(), 3U);
  const auto lists = Frame();

  // Two consecutive systems of material A share one group, whose entry is the first's.
  EXPECT_THAT(layer->activeMeshIndices(), ElementsAre(true, false, false, false, true, false));
  const engine::Mesh& baked = *layer->bakedMesh();
  // Each particle is a quad of four vertices and six indices. The 3 + 2 + 4 particles give 36
  // vertices; sub-mesh 0 takes 5 quads, or 30 indices, and sub-mesh 1 takes 4, or 24.
  EXPECT_EQ(baked.vertices.size(), 4U * 9U);
  ASSERT_EQ(baked.subMeshCount(), 2);
  EXPECT_EQ(baked.GetSubMesh(0).indexCount, 6U * 5U);
  EXPECT_EQ(baked.GetSubMesh(1).indexCount, 6U * 4U);
  EXPECT_EQ(Renderer().materialCount(), 2);
  EXPECT_EQ(Renderer().GetMaterial(0), a);
  EXPECT_EQ(Renderer().GetMaterial(1), b);
  // The systems' own renderers are off while the layer draws them.
  for (const auto& system : layer->particles()) {
    EXPECT_FALSE(system->gameObject().GetComponent<engine::ParticleSystemRenderer>()->enabled);
  }
  // The interface draws the two sub-meshes as two items, each with its material.
  ASSERT_EQ(lists.size(), 1U);
  ASSERT_EQ(lists[0].items.size(), 2U);
  EXPECT_EQ(lists[0].items[0].material, a);
  EXPECT_EQ(lists[0].items[1].material, b);
  EXPECT_EQ(lists[0].items[1].mesh.triangles.size(), 6U * 4U);
}

TEST_F(SortLayer, AFadedCanvasGivesAnEmptyMeshAndAClearedRenderer) {
  AddEffect(*layerObject, "fx", Material("A"));
  layer->RefreshParticles();
  Frame();
  // Without this check the empty mesh below could also come from a layer that had never baked
  // anything.
  ASSERT_FALSE(layer->bakedMesh()->vertices.empty());
  canvas->gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.0F;
  Frame();  // the walk hands the renderer the alpha of 0
  // Only this second frame bakes with the renderer's alpha already at 0; the one before set it too
  // late for its own bake.
  const auto lists = Frame();
  EXPECT_TRUE(layer->bakedMesh()->vertices.empty());
  EXPECT_TRUE(Renderer().mesh().vertices.empty());
  EXPECT_EQ(Renderer().material(), nullptr);
  // The system is still collected and keeps its two entries, but neither its particles nor its
  // trail is drawn.
  EXPECT_THAT(layer->activeMeshIndices(), ElementsAre(false, false));
  EXPECT_TRUE(lists[0].items.empty());
}

// The inner effect is a descendant of both layers, and the nearest layer above it takes it.
// Without that rule its particles would be drawn twice, once by each layer.
TEST_F(SortLayer, ASystemBelowANestedLayerIsDrawnOnlyByThatOne) {
  AddEffect(*layerObject, "outer fx", Material("A"));
  auto& innerObject = engine.CreateGameObject("Inner");
  innerObject.transform().SetParent(&layerObject->transform(), false);
  innerObject.AddComponent<engine::RectTransform>();
  auto& inner = innerObject.AddComponent<KarvoParticleSortLayer>();
  auto& innerFx = AddEffect(innerObject, "inner fx", Material("B"), 5);
  layer->RefreshParticles();
  inner.RefreshParticles();
  ASSERT_EQ(layer->particles().size(), 1U);
  EXPECT_EQ(layer->particles()[0]->gameObject().name(), "outer fx");
  ASSERT_EQ(inner.particles().size(), 1U);
  EXPECT_EQ(inner.particles()[0].Get(), &innerFx);
  Frame();
  // The effects have different particle counts, 3 and 5, so the vertex counts of 12 and 20 show
  // which effect went into which mesh.
  EXPECT_EQ(layer->bakedMesh()->vertices.size(), 4U * 3U);
  EXPECT_EQ(inner.bakedMesh()->vertices.size(), 4U * 5U);
}

// One call of the uniform setter: `set` is passed in and `stored` is the vector expected back.
struct ScaleCase {
  float set;
  Vector3 stored;
};

class ScaleSetter : public SortLayer, public ::testing::WithParamInterface<ScaleCase> {};

// Zero and a negative number are both raised to 0.001, so the layer's scale never becomes zero or
// mirrored through this setter; 2.5 passes unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleSetter,
                         ::testing::Values(ScaleCase{0.0F, {0.001F, 0.001F, 0.001F}},
                                           ScaleCase{-3.0F, {0.001F, 0.001F, 0.001F}},
                                           ScaleCase{2.5F, {2.5F, 2.5F, 2.5F}}));

TEST_P(ScaleSetter, StoresAtLeastAThousandthOnEveryAxis) {
  layer->set_scale(GetParam().set);
  EXPECT_EQ(layer->scale3D(), GetParam().stored);
  EXPECT_FLOAT_EQ(layer->scale(), GetParam().stored.x);
}

TEST_F(SortLayer, Scale3DIgnoresChangesWithinATolerance) {
  layer->set_scale3D({2, 3, 4});
  // A difference of about one millionth counts as no change, so x stays exactly 2.
  layer->set_scale3D({2.000001F, 3, 4});
  EXPECT_EQ(layer->scale3D(), (Vector3{2, 3, 4}));
  // This change is large enough to be stored, and the minimum works per axis: y becomes 0.001
  // while x and z keep their values.
  layer->set_scale3D({2, 0, 4});
  EXPECT_EQ(layer->scale3D(), (Vector3{2, 0.001F, 4}));
}

TEST_F(SortLayer, UndoesTheRootCanvasScaleAndAppliesItInTheBake) {
  AddEffect(*layerObject, "fx", Material("A"), 1, 10.0F);
  layer->RefreshParticles();
  Frame();
  const engine::Bounds unscaled = layer->bakedMesh()->bounds;
  // One particle of size 10 at the origin reaches 5 units to each side.
  EXPECT_FLOAT_EQ(unscaled.extents.x, 5.0F);
  // The layer answers a canvas scale of 0.5 with a local scale of 1 / 0.5 = 2.
  canvas->transform().set_localScale({0.5F, 0.5F, 0.5F});
  Frame();
  EXPECT_EQ(layer->transform().localScale(), (Vector3{2, 2, 2}));
  // The layer's 2 cancels the canvas's 0.5 above the particles; the bake applies the 0.5.
  EXPECT_FLOAT_EQ(layer->bakedMesh()->bounds.extents.x, 5.0F * 0.5F);

  layer->set_ignoreCanvasScaler(false);
  // The 2 written by the earlier frame is put back to 1 by hand; the check after the next frame
  // shows that the layer now leaves its scale alone.
  layer->transform().set_localScale({1, 1, 1});
  Frame();
  EXPECT_EQ(layer->transform().localScale(), (Vector3{1, 1, 1}));
  // In the layer's units, which the canvas then halves on the screen.
  EXPECT_FLOAT_EQ(layer->bakedMesh()->bounds.extents.x, 10.0F);
}

// The bake is in the layer's own units, which the interface then turns with the layer: a child
// effect one way along the turned layer's x is baked along x, not where the turn put it.
TEST_F(SortLayer, ATurnedLayerBakesInItsOwnTurnedUnits) {
  layerObject->transform().set_localEulerAngles({0, 0, 90});
  AddEffect(*layerObject, "fx", Material("A"), 1, 10.0F).transform().set_localPosition({20, 0, 0});
  layer->RefreshParticles();
  Frame();
  const engine::Bounds bounds = layer->bakedMesh()->bounds;
  // With the turn left in, the centre would lie at (0, 20) instead of (20, 0). The tolerance
  // allows for the rounding that a quarter turn leaves in float arithmetic.
  EXPECT_NEAR(bounds.center.x, 20.0F, 1e-4F);
  EXPECT_NEAR(bounds.center.y, 0.0F, 1e-4F);
  EXPECT_NEAR(bounds.extents.x, 5.0F, 1e-4F);
}

// Nine different materials prevent any merging, so the mesh gets nine sub-meshes. The renderer has
// eight slots, 0 to 7: M7 is the last material to get one, and the part with M8 is baked but
// yields no draw item.
TEST_F(SortLayer, ANinthPartIsBakedButGetsNoMaterialSlot) {
  for (int i = 0; i < 9; ++i) {
    AddEffect(*layerObject, "fx" + std::to_string(i), Material("M" + std::to_string(i)), 1);
  }
  layer->RefreshParticles();
  const auto lists = Frame();
  EXPECT_EQ(layer->bakedMesh()->subMeshCount(), 9);
  EXPECT_EQ(Renderer().materialCount(), KarvoParticleSortLayer::kMaxMaterials);
  EXPECT_EQ(Renderer().GetMaterial(7)->name(), "M7");
  EXPECT_EQ(lists[0].items.size(), 8U);
}

TEST_F(SortLayer, BakesOncePerFrameHoweverOftenTheInterfaceIsDrawn) {
  auto& fx = AddEffect(*layerObject, "fx", Material("A"), 3);
  layer->RefreshParticles();
  Frame();
  ASSERT_EQ(layer->bakedMesh()->vertices.size(), 12U);
  const int frame = engine.time().frameCount;
  // Emptying the system between draws makes a second bake visible: it would drop the 12 vertices
  // to none. They must last until the next engine step, when the frame count moves on and the
  // layer bakes again.
  fx.Clear();
  engine::BuildCanvasDrawLists(engine, kScreen);
  engine::BuildCanvasDrawLists(engine, kScreen);
  // The updater remembers the frame it last baked, which is how repeated draws within that frame
  // are recognised.
  EXPECT_EQ(karvo::ui_extensions::KarvoParticleSortLayerUpdater::frameCount(), frame);
  EXPECT_EQ(layer->bakedMesh()->vertices.size(), 12U);
  Frame();
  EXPECT_TRUE(layer->bakedMesh()->vertices.empty());
}

TEST_F(SortLayer, TrailsTakeTheSecondMaterialSlot) {
  auto& fx = AddEffect(*layerObject, "fx", Material("A"), 2);
  // At 30 units a second a particle moves half a unit per frame, so ten frames cover about 5
  // units, well over the minimum vertex distance of 1 that a trail needs to grow.
  fx.main.startSpeed = 30.0F;
  fx.trails.enabled = true;
  fx.trails.minVertexDistance = 1.0F;
  fx.trails.widthOverTrail = 2.0F;
  const auto trail = Material("Trail");
  fx.gameObject().GetComponent<engine::ParticleSystemRenderer>()->trailMaterial = trail;
  fx.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  fx.Play();
  layer->RefreshParticles();
  for (int i = 0; i < 10; ++i) Frame();
  // The single system now uses both of its entries, particles and trail, each with its own
  // sub-mesh and material.
  EXPECT_THAT(layer->activeMeshIndices(), ElementsAre(true, true));
  ASSERT_EQ(layer->bakedMesh()->subMeshCount(), 2);
  EXPECT_GT(layer->bakedMesh()->GetSubMesh(1).indexCount, 0U);
  EXPECT_EQ(Renderer().GetMaterial(1), trail);
}

// A still particle's world-space trail keeps its tail where the effect was before it moved from
// 10 to 40 units right of the layer; a local one moves with it and lies around the particle.
TEST_F(SortLayer, WorldSpaceTrailsStayWhereTheyWereLaidInTheLayer) {
  for (const bool worldSpace : {true, false}) {
    SCOPED_TRACE(worldSpace ? "world-space trails" : "local trails");
    auto& fx = AddEffect(*layerObject, "fx", Material("A"), 1, 4.0F);
    fx.transform().set_localPosition({10, 0, 0});
    fx.trails.enabled = true;
    fx.trails.worldSpace = worldSpace;
    fx.gameObject().GetComponent<engine::ParticleSystemRenderer>()->trailMaterial =
        Material("Trail");
    // Restarting here lays the trail from x = 10; the system had been started by AddEffect before
    // it was moved there.
    fx.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    fx.Play();
    layer->RefreshParticles();
    for (int i = 0; i < 3; ++i) Frame();
    fx.transform().set_localPosition({40, 0, 0});
    for (int i = 0; i < 3; ++i) Frame();
    engine::Mesh& baked = *layer->bakedMesh();
    ASSERT_EQ(baked.subMeshCount(), 2);
    // Recomputed from the vertices, so the checks below rest on the baked geometry itself.
    baked.RecalculateBounds();
    // The particle is 4 wide and ends at x = 40, so it spans 38 to 42. A world-space tail
    // stretches the left edge back to 10, while a local trail stays within the particle's own
    // span.
    EXPECT_NEAR(baked.bounds.min().x, worldSpace ? 10.0F : 38.0F, 1e-3);
    EXPECT_NEAR(baked.bounds.max().x, 42.0F, 1e-3);
    // Removed at once, so the second pass bakes just its own effect; a leftover one would add
    // sub-meshes and widen the bounds.
    engine.DestroyImmediate(&fx.gameObject());
  }
}

TEST_F(SortLayer, InsideAMaskDrawsWithAStencilVariantSharedByReference) {
  auto& maskObject = engine.CreateGameObject("Mask");
  maskObject.transform().SetParent(&canvas->transform(), false);
  maskObject.AddComponent<engine::RectTransform>();
  maskObject.AddComponent<engine::Image>();
  maskObject.AddComponent<engine::Mask>();
  layerObject->transform().SetParent(&maskObject.transform(), false);
  const auto a = Material("A");
  AddEffect(*layerObject, "fx", a);
  layer->RefreshParticles();
  // Counted before the first frame and compared as a difference, since the stencil entries are
  // shared state that other users may also have filled.
  const int before = engine::StencilMaterial::entryCount();
  Frame();
  Frame();
  ASSERT_EQ(layer->maskMaterials().size(), 1U);
  const auto& variant = layer->maskMaterials()[0];
  EXPECT_EQ(Renderer().GetMaterial(0), variant);
  // With a single mask above the layer, the content is drawn where the lowest stencil bit is set,
  // so the reference and the read mask are both 1.
  EXPECT_FLOAT_EQ(variant->GetFloat("_Stencil"), 1.0F);
  EXPECT_FLOAT_EQ(variant->GetFloat("_StencilReadMask"), 1.0F);
  // Each material update releases the variants it replaces: one entry, however many frames.
  EXPECT_EQ(engine::StencilMaterial::entryCount(), before + 1);
}

TEST_F(SortLayer, SpriteSheetTexturesShareOneMaterialCopy) {
  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  auto sprite = engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5F, 0.5F});
  const auto a = Material("A");
  for (const char* name : {"one", "two"}) {
    auto& fx = AddEffect(*layerObject, name, a);
    fx.textureSheetAnimation.enabled = true;
    fx.textureSheetAnimation.mode = engine::ParticleSystemAnimationMode::Sprites;
    fx.textureSheetAnimation.sprites = {sprite};
    fx.textureSheetAnimation.uvChannelMask = 0;
  }
  layer->RefreshParticles();
  // The sprites need the first UV channel, so collecting the systems turns the mask of 0 set above
  // into 1.
  EXPECT_EQ(layer->particles()[0]->textureSheetAnimation.uvChannelMask, 1);
  Frame();
  ASSERT_EQ(layer->materials().size(), 1U);
  const auto& copy = layer->materials()[0];
  // The sprite's texture is bound on a copy, because writing it into the shared material would
  // change that material for its other users. Both systems have the same base and texture, so one
  // copy serves them.
  EXPECT_NE(copy, a);
  const auto bound = copy->GetTexture("_MainTex");
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const engine::Texture2D>>(bound));
  EXPECT_EQ(std::get<std::shared_ptr<const engine::Texture2D>>(bound), texture);
  // Switching the layer off and on makes it ask for its materials again, which must find or
  // replace the cached entry and not add a second one.
  layer->set_enabled(false);
  layer->set_enabled(true);
  Frame();
  const auto& cache = karvo::ui_extensions::BetterMaterial::matBase();
  const auto entries = std::count_if(cache.begin(), cache.end(),
                                     [&](const auto& entry) { return entry.baseMat == a; });
  EXPECT_EQ(entries, 1);
}

TEST_F(SortLayer, TheObsoleteTrailMarkerDisablesTheComponentWithAWarning) {
  auto& object = engine.CreateGameObject("Old");
  // The object stays inactive while it is put together, so the marker is already set when
  // activation first enables the component.
  object.SetActive(false);
  object.transform().SetParent(&canvas->transform(), false);
  auto& old = object.AddComponent<KarvoParticleSortLayer>();
  old.m_IsTrail = true;
  AddEffect(object, "fx", Material("A"));
  object.SetActive(true);
  EXPECT_FALSE(old.enabled());
  EXPECT_THAT(log.messages(),
              ::testing::Contains(HasSubstr("[KarvoParticleSortLayer] The KarvoParticleSortLayer "
                                            "component should be removed: Old\nReason:")));
  EXPECT_EQ(old.bakedMesh(), nullptr);
  EXPECT_TRUE(old.particles().empty());
}

TEST_F(SortLayer, DisablingHandsTheSystemsBackToTheirRenderers) {
  auto& fx = AddEffect(*layerObject, "fx", Material("A"));
  layer->RefreshParticles();
  Frame();
  layer->set_enabled(false);
  EXPECT_TRUE(fx.gameObject().GetComponent<engine::ParticleSystemRenderer>()->enabled);
  EXPECT_EQ(layer->bakedMesh(), nullptr);
  const auto lists = Frame();
  // The canvas still produces its draw list; it is just empty, because neither the layer nor the
  // interface draws the effect.
  EXPECT_TRUE(lists[0].items.empty());
}

TEST_F(SortLayer, APlayingPrewarmedSystemIsRestartedAfterAFrame) {
  auto& object = engine.CreateGameObject("Warm");
  // Kept inactive until prewarm is set, so that the layer finds a prewarmed, playing system when
  // it starts.
  object.SetActive(false);
  object.transform().SetParent(&canvas->transform(), false);
  object.AddComponent<KarvoParticleSortLayer>();
  auto& fx = AddEffect(object, "fx", Material("A"), 4);
  fx.main.prewarm = true;
  object.SetActive(true);
  engine.Step(1.0 / 60.0);  // Start: stopped and cleared
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isPlaying());
  // The restart comes one frame after the stop, so a check after the first step alone would see a
  // system that is not playing.
  engine.Step(1.0 / 60.0);
  EXPECT_TRUE(fx.isPlaying());
}

}  // namespace
