/*
 * Checks that a bake copies the main light's shadow map together with its matrices and cascade
 * data, and that later frames in bake mode hand this copy to the opaque objects' shaders. A probe
 * feature runs beside the copy feature and records the shader globals just before the opaque
 * objects are drawn. The tests call Bake, render once to take the copy, change the scene, render
 * again and compare the record with the baked or the live data. The feature keeps its mode and
 * callbacks in statics, so these are reset around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/gui.hpp"
#include "platform/engine/layer_mask.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/main_light_shadow_caster_pass.hpp"
#include "platform/render/render_pipeline_asset.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "render/test_copy_opaque_color_reature.hpp"

namespace {

using effects_testing::EffectsTest;
using engine::Vector4;

// What the opaque objects' shaders would read, taken just before they are drawn.
struct Seen {
  // The order of these fields must match the list in ProbePass::Execute, which fills them by
  // position.
  bool shadows = false;
  bool cascade = false;
  std::shared_ptr<engine::RenderTexture> map;
  std::vector<engine::Matrix4x4> matrices;
  Vector4 params;
  Vector4 sphere1;
  Vector4 offset0;
  Vector4 size;
};

// Overwrites the whole record each time it executes, so after several renders `seen` describes the
// latest one. The Seen object is held by reference and must outlive the pass.
class ProbePass : public engine::ScriptableRenderPass {
 public:
  explicit ProbePass(Seen& seen) : seen_(seen) {
    renderPassEvent = engine::RenderPassEvent::BeforeRenderingOpaques;
  }
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData&) override {
    seen_ = {context.IsShaderKeywordEnabled("_MAIN_LIGHT_SHADOWS"),
             context.IsShaderKeywordEnabled("_MAIN_LIGHT_SHADOWS_CASCADE"),
             context.GetGlobalTexture("_MainLightShadowmapTexture"),
             context.GetGlobalMatrixArray("_MainLightWorldToShadow"),
             context.GetGlobalVector("_MainLightShadowParams"),
             context.GetGlobalVector("_CascadeShadowSplitSpheres1"),
             context.GetGlobalVector("_MainLightShadowOffset0"),
             context.GetGlobalVector("_MainLightShadowmapSize")};
  }

 private:
  Seen& seen_;
};

// Owns its pass as a member and gives the renderer only the address, so the feature has to stay
// alive while a frame renders.
class ProbeFeature : public engine::ScriptableRendererFeature {
 public:
  explicit ProbeFeature(Seen& seen) : pass_(seen) {}
  // Nothing to build here: the pass is already complete after the constructor.
  void Create() override {}
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) override {
    renderer.EnqueuePass(&pass_);
  }

 private:
  ProbePass pass_;
};

// Returns a copy, so a snapshot keeps its values when a later frame draws into the same texture.
std::vector<float> DepthOf(const engine::RenderTexture& texture) {
  return {texture.depth().begin(), texture.depth().end()};
}

// The game camera over a plane of static scenery with a square above it, lit by a light that
// casts shadows, the opaque copy on the renderer.
class CopyOpaqueShadowTest : public EffectsTest {
 protected:
  CopyOpaqueShadowTest() {
    Reset();
    // The type must be registered before UseAsset names it. Each probe made by this factory writes
    // to the same `seen`, so a rebuilt renderer keeps reporting to the test.
    registry.Register("Probe", [this](const nlohmann::json&, const engine::ShaderLibrary&) {
      return std::make_unique<ProbeFeature>(seen);
    });
    UseAsset({{{"type", "CopyOpaqueColorFeature"}}, {{"type", "Probe"}}});
    camera = &engine.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
    light = &engine.CreateGameObject("Sun").AddComponent<engine::Light>();
    light->direction = {0.25F, 0.25F, 1};
    light->shadows = engine::LightShadows::Hard;
    light->shadowStrength = 0.75F;
    Quad("Plane", {0, 0, 64, 48}, 90);
    caster = &Quad("Caster", {16, 12, 16, 16}, 40);
    asset.mainLightShadowmapResolution = 256;
    // The tests expect the square of this distance, 10000, in the copied data and in the fade
    // values.
    asset.shadowDistance = 100;
    // The tests call SetAsset again after each change they make to `asset`.
    pipeline.SetAsset(asset);
  }
  // Button presses and layer names are set through static functions as well, so they are cleared
  // here to keep them out of later tests.
  ~CopyOpaqueShadowTest() override {
    Reset();
    engine::GUI::ClearPresses();
    engine::LayerMask::SetLayerName(8, "");
  }
  // Runs from both the constructor and the destructor, so a test neither inherits bake state and
  // callbacks nor leaves its own behind.
  static void Reset() {
    CopyOpaqueColorFeature::BakeMode = false;
    CopyOpaqueColorFeature::BakeFrame = 0;
    CopyOpaqueColorFeature::OnBakeModeBegin.clear();
    CopyOpaqueColorFeature::OnRuntimeBegin.clear();
  }

  // Puts the rectangle's x and y into the vertices and the depth into the object's position, so a
  // later move adds to the corners instead of replacing them.
  engine::GameObject& Quad(const char* name, engine::Rect rect, float z) {
    auto& object = engine.CreateGameObject(name);
    object.transform().set_position({0, 0, z});
    auto mesh = std::make_shared<engine::Mesh>();
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    mesh->vertices = {{rect.x, rect.y, 0}, {rect.x, y1, 0}, {x1, y1, 0}, {x1, rect.y, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    mesh->triangles = {0, 1, 2, 2, 3, 0};
    object.AddComponent<engine::MeshRenderer>().mesh = std::move(mesh);
    return object;
  }
  // The caster's corners run from (16, 12) to (32, 28), so the new position makes it cover x 36 …
  // 52 and y 22 … 38 at depth 30 instead of 40.
  void MoveCaster() { caster->transform().set_position({20, 10, 30}); }

  CopyOpaqueColorFeature& Copy() { return Feature<CopyOpaqueColorFeature>(); }
  const engine::MainLightShadowCasterPass& Shadows() const {
    return pipeline.mainLightShadowCasterPass();
  }

  Seen seen;
  engine::RenderPipelineAsset asset;
  // These point to components and an object created through `engine`; the fixture does not delete
  // them.
  engine::Camera* camera = nullptr;
  engine::Light* light = nullptr;
  engine::GameObject* caster = nullptr;
};

TEST_F(CopyOpaqueShadowTest, ABakeCopiesTheShadowMapWithItsCascadeData) {
  struct Case {
    int cascades;
    int copyHeight;
  };
  // With two cascades the 256 x 256 map is only half as high, 256 x 128; with one or four it keeps
  // its full height.
  for (const Case c : {Case{1, 256}, Case{2, 128}, Case{4, 256}}) {
    SCOPED_TRACE(c.cascades);
    asset.shadowCascadeCount = c.cascades;
    pipeline.SetAsset(asset);
    pipeline.renderer()->SetDirty();  // a fresh feature: the copy keeps the first bake's size
    int begun = 0;
    // assign replaces the list, so only the callback that refers to this round's counter is left.
    CopyOpaqueColorFeature::OnBakeModeBegin.assign({[&begun] { ++begun; }});
    CopyOpaqueColorFeature::Bake();
    // The second request before a render must not announce the bake again: `begun` is still 1
    // below.
    CopyOpaqueColorFeature::Bake();
    pipeline.Render();
    EXPECT_EQ(begun, 1);
    const auto& copy = Copy().copyShadowPass()->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width(), 256);
    EXPECT_EQ(copy->height(), c.copyHeight);
    const auto& map = Shadows().mainLightShadowmapTexture();
    ASSERT_EQ(map->height(), c.copyHeight);
    EXPECT_EQ(DepthOf(*copy), DepthOf(*map));
    // Two maps into which nothing was drawn would also be equal, so at least one depth has to be
    // nearer than 1.
    EXPECT_LT(*std::min_element(copy->depth().begin(), copy->depth().end()), 1)
        << "the copy holds the casters' depth";
    EXPECT_EQ(Copy().copyShadowPass()->mainLightShadowMatrices(),
              Shadows().mainLightShadowMatrices());
    EXPECT_EQ(Copy().copyShadowPass()->cascadeSplitDistances(), Shadows().cascadeSplitDistances());
    EXPECT_FLOAT_EQ(Copy().copyShadowPass()->maxShadowDistanceSq(), 100 * 100);
    // Clears the callback before `begun`, which it holds by reference, goes out of scope, and
    // leaves bake mode for the next round.
    Reset();
  }
}

TEST_F(CopyOpaqueShadowTest, BakedFramesRestoreTheBakedMapAndItsData) {
  // With two cascades, the cascade keyword and the second split sphere are part of what the
  // restore must bring back.
  asset.shadowCascadeCount = 2;
  pipeline.SetAsset(asset);
  CopyOpaqueColorFeature::Bake();
  pipeline.Render();
  // Depth, matrices and sphere are stored as copies, because the next render updates the live
  // pass.
  const auto bakedDepth = DepthOf(*Shadows().mainLightShadowmapTexture());
  const auto bakedMatrices = Shadows().mainLightShadowMatrices();
  const Vector4 bakedSphere = Shadows().cascadeSplitDistances()[1];

  // The scenery and the light change: the live map changes with them, but what the opaque
  // objects read is the baked map and its data.
  MoveCaster();
  light->direction = {-0.25F, 0, 1};
  pipeline.Render();
  // Stops if the live map did not change, since the comparisons below could not then tell the
  // baked data from the live data.
  ASSERT_NE(DepthOf(*Shadows().mainLightShadowmapTexture()), bakedDepth);
  ASSERT_NE(Shadows().mainLightShadowMatrices(), bakedMatrices);
  EXPECT_TRUE(seen.shadows);
  EXPECT_TRUE(seen.cascade);
  ASSERT_EQ(seen.map, Copy().copyShadowPass()->copy());
  EXPECT_EQ(DepthOf(*seen.map), bakedDepth);
  EXPECT_EQ(seen.matrices, bakedMatrices);
  EXPECT_EQ(seen.sphere1, bakedSphere);
  // d is 10000 and f about 9000, so the last two values are about 0.001 and -9. A squared distance
  // times the first plus the second gives 0 at 9000 and 1 at 10000: the fade over the last tenth.
  const float d = 100 * 100;
  const float f = 0.9F * d;
  EXPECT_EQ(seen.params, (Vector4{0.75F, 0, 1 / (d - f), -f / (d - f)}));

  // Out of bake mode the live map is read again.
  CopyOpaqueColorFeature::Run();
  // `seen` changes only when the probe executes, so leaving bake mode shows up after another
  // render.
  pipeline.Render();
  EXPECT_EQ(seen.map, Shadows().mainLightShadowmapTexture());
}

TEST_F(CopyOpaqueShadowTest, AMapOfOneTexelIsNotCopiedAndNoMainLightRestoresNothing) {
  CopyOpaqueColorFeature::Bake();
  pipeline.Render();
  const auto baked = DepthOf(*Copy().copyShadowPass()->copy());
  const auto matrices = Copy().copyShadowPass()->mainLightShadowMatrices();

  // A new bake in a frame without shadows keeps the previous copy and its data together.
  light->shadows = engine::LightShadows::None;
  // Moving the caster as well means that a copy taken by mistake would differ from the first one.
  MoveCaster();
  CopyOpaqueColorFeature::Bake();
  pipeline.Render();
  // The bake counts as done although no new map was copied, and the old depth and matrices stay as
  // a matching pair.
  ASSERT_TRUE(CopyOpaqueColorFeature::IsBaked());
  EXPECT_EQ(DepthOf(*Copy().copyShadowPass()->copy()), baked);
  EXPECT_EQ(Copy().copyShadowPass()->mainLightShadowMatrices(), matrices);

  // Without a main light the restore leaves what the pipeline set: no shadows.
  light->set_enabled(false);
  pipeline.Render();
  EXPECT_FALSE(seen.shadows);
  ASSERT_NE(seen.map, nullptr);
  EXPECT_NE(seen.map, Copy().copyShadowPass()->copy());
  // A product of 1 means 1 x 1: the shaders get a bound texture of a single texel, not the baked
  // copy.
  EXPECT_EQ(seen.map->width() * seen.map->height(), 1);
}

TEST_F(CopyOpaqueShadowTest, TheRestoreSetsSoftShadowFilteringOnlyWhereSupported) {
  light->shadows = engine::LightShadows::Soft;
  CopyOpaqueColorFeature::Bake();
  pipeline.Render();
  // The first render takes the copy and the second restores it, so `seen` now holds what the
  // restore set.
  pipeline.Render();
  EXPECT_EQ(seen.offset0, (Vector4{})) << "no box-filter offsets without soft shadows";
  EXPECT_EQ(seen.size, (Vector4{}));

  // The light asked for soft shadows from the start; only the asset's support changes here, and
  // Bake is not called again.
  asset.supportsSoftShadows = true;
  pipeline.SetAsset(asset);
  pipeline.Render();
  // 1 / 256 and its half are powers of two, which a float holds exactly, so comparing with
  // EXPECT_EQ works.
  const float texel = 1.0F / 256;
  EXPECT_EQ(seen.offset0, (Vector4{-texel / 2, -texel / 2, 0, 0})) << "phones filter in a box";
  EXPECT_EQ(seen.size, (Vector4{texel, texel, 256, 256}));
  EXPECT_EQ(seen.params.y, 1);
}

TEST_F(CopyOpaqueShadowTest, TheTestButtonBakesWithoutTheStaticLayerAndRunsWithIt) {
  // Ties the name to layer 8, whose bit, 1 << 8 = 256, is the one expected to disappear from the
  // culling mask.
  engine::LayerMask::SetLayerName(8, "Static");
  const std::int32_t all = camera->cullingMask;
  auto& harness = engine.CreateGameObject("Harness").AddComponent<TestCopyOpaqueColorReature>();
  engine.Step(0.02F);
  EXPECT_FALSE(CopyOpaqueColorFeature::BakeMode) << "nothing happens without a press";

  engine::GUI::Press("TEST");
  // One step both handles the press and renders: the bake is complete afterwards without a call to
  // pipeline.Render().
  engine.Step(0.02F);
  EXPECT_TRUE(harness.Bake);
  EXPECT_TRUE(CopyOpaqueColorFeature::IsBaked()) << "the press's frame takes the copy";
  EXPECT_EQ(camera->cullingMask, all & ~(1 << 8));

  engine::GUI::Press("TEST");
  engine.Step(0.02F);
  EXPECT_FALSE(harness.Bake);
  EXPECT_FALSE(CopyOpaqueColorFeature::BakeMode);
  // The mask must return to its exact earlier value, not merely regain the one bit.
  EXPECT_EQ(camera->cullingMask, all);

  engine::GUI::Press("OTHER");
  engine.Step(0.02F);
  EXPECT_FALSE(CopyOpaqueColorFeature::BakeMode) << "only its own button's press counts";
}

}  // namespace
