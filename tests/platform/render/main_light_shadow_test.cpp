/*
 * Renders a plane, a square in front of it and a directional light through the whole pipeline,
 * then checks the shadow map the light produces. The fixture builds the scene; a test changes the
 * light, the caster or the asset and calls Draw again. A probe pass, added as a renderer feature,
 * runs after the shadows and copies the keywords and globals it finds into Seen, which the tests
 * compare with what the pipeline's shadow pass reports. The last tests draw nothing and check how
 * the pipeline asset is read from JSON.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "draw_fixtures.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/render_pipeline_asset.hpp"
#include "platform/render/renderer_data.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "support/log_capture.hpp"

namespace {

using engine::Vector3;
using ::testing::HasSubstr;

// The screen has the proportions of the plane, whose mesh is 64 x 48.
engine::DeviceProfile Screen() {
  engine::DeviceProfile profile;
  profile.screenWidth = 64;
  profile.screenHeight = 48;
  return profile;
}

// What the shaders drawn after the shadows would see, taken by a pass at that event.
struct Seen {
  // Overwritten on each frame in which the probe runs, so the values belong to the latest Draw.
  bool shadows = false;
  bool cascade = false;
  bool soft = false;
  std::shared_ptr<engine::RenderTexture> map;
  std::vector<engine::Matrix4x4> matrices;
  engine::Vector4 radii;
  engine::Vector4 size;
};

// Draws nothing itself; it only reads what the context holds at its place in the frame.
class ProbePass : public engine::ScriptableRenderPass {
 public:
  explicit ProbePass(Seen& seen) : seen_(seen) {
    // Any earlier event could run before the shadow pass has set its keywords and globals.
    renderPassEvent = engine::RenderPassEvent::AfterRenderingShadows;
  }
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData&) override {
    seen_.shadows = context.IsShaderKeywordEnabled("_MAIN_LIGHT_SHADOWS");
    seen_.cascade = context.IsShaderKeywordEnabled("_MAIN_LIGHT_SHADOWS_CASCADE");
    seen_.soft = context.IsShaderKeywordEnabled("_SHADOWS_SOFT");
    seen_.map = context.GetGlobalTexture("_MainLightShadowmapTexture");
    seen_.matrices = context.GetGlobalMatrixArray("_MainLightWorldToShadow");
    seen_.radii = context.GetGlobalVector("_CascadeShadowSplitSphereRadii");
    seen_.size = context.GetGlobalVector("_MainLightShadowmapSize");
  }

 private:
  // Refers to the fixture's own record, which must be alive whenever the pass runs.
  Seen& seen_;
};

// Brings the probe into the renderer through the same registry and JSON that name any other
// feature.
class ProbeFeature : public engine::ScriptableRendererFeature {
 public:
  explicit ProbeFeature(Seen& seen) : pass_(seen) {}
  void Create() override {}
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) override {
    // The renderer is given a pointer to a member, so the feature has to outlive the frame it is
    // queued for.
    renderer.EnqueuePass(&pass_);
  }

 private:
  ProbePass pass_;
};

// The light travels a quarter sideways and a quarter up for each unit into the screen.
constexpr Vector3 kLight{0.25F, 0.25F, 1};
constexpr float kPlaneZ = 90;
constexpr float kCasterZ = 40;
constexpr engine::Rect kCaster{16, 12, 16, 16};

// A camera looking at a plane filling its view at z 90, with a square at z 40 between them,
// lit by a directional light that casts shadows.
class MainLightShadowTest : public ::testing::Test {
 public:
  MainLightShadowTest() {
    // Registered before the renderer data is read, because the JSON names the feature only by its
    // type.
    registry.Register("Probe", [this](const nlohmann::json&, const engine::ShaderLibrary&) {
      return std::make_unique<ProbeFeature>(seen);
    });
    pipeline.SetRenderer(engine::RendererData::FromJson(R"({"features": [{"type": "Probe"}]})",
                                                        registry, pipeline.shaders()));
    engine.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
    // The pointer is only borrowed; the engine's object holds the light.
    light = &engine.CreateGameObject("Sun").AddComponent<engine::Light>();
    light->direction = kLight;
    light->shadows = engine::LightShadows::Hard;
    AddMesh("Plane", {0, 0, 64, 48}, kPlaneZ);
    caster = &AddMesh("Caster", kCaster, kCasterZ);
    // A size and distance of the tests' own, which the expected values below are worked out from.
    asset.mainLightShadowmapResolution = 256;
    asset.shadowDistance = 100;
  }

  engine::GameObject& AddMesh(const char* name, engine::Rect rect, float z) {
    auto& object = engine.CreateGameObject(name);
    // The quad's vertices have z 0, so the depth comes from the transform alone.
    object.transform().set_position({0, 0, z});
    object.AddComponent<engine::MeshRenderer>().mesh =
        std::make_shared<engine::Mesh>(render_testing::Quad(rect));
    return object;
  }

  void Draw() {
    // The asset is handed over before every frame, so a test only has to edit its member and call
    // Draw.
    pipeline.SetAsset(asset);
    pipeline.Render();
  }
  const engine::MainLightShadowCasterPass& shadows() const {
    return pipeline.mainLightShadowCasterPass();
  }
  // The depth the map holds where cascade `cascade` puts the world point, and the depth the
  // point itself has there.
  std::pair<float, float> StoredAndOwn(int cascade, Vector3 world) const {
    // The matrix leads straight to the whole atlas, with x and y from 0 to 1 across all tiles, so
    // no tile offset is added here. A directional light needs no perspective divide.
    const auto& map = *shadows().mainLightShadowmapTexture();
    const Vector3 s = shadows()
                          .mainLightShadowMatrices()
                          .at(static_cast<std::size_t>(cascade))
                          .MultiplyPoint3x4(world);
    // Rounded down before the cast, which alone would cut toward zero and let a point just left of
    // the map pass as column 0.
    const int x = static_cast<int>(std::floor(s.x * static_cast<float>(map.width())));
    const int y = static_cast<int>(std::floor(s.y * static_cast<float>(map.height())));
    EXPECT_TRUE(x >= 0 && y >= 0 && x < map.width() && y < map.height()) << x << "," << y;
    // Smaller depths are nearer the light, so a stored value below the point's own means something
    // stands in front of it.
    return {map.depth()[static_cast<std::size_t>(y * map.width() + x)], s.z};
  }

  // Members are built from top to bottom: the log and the device are in place before the engine,
  // and the engine before the pipeline that takes it.
  testing_support::LogCapture log;
  engine::Device::Scope device{Screen()};
  engine::Engine engine;
  engine::RenderPipeline pipeline{engine};
  engine::RendererFeatureRegistry registry;
  engine::RenderPipelineAsset asset;
  Seen seen;
  engine::Light* light = nullptr;
  engine::GameObject* caster = nullptr;
};

TEST_F(MainLightShadowTest, TheMapHoldsTheNearestDepthSeenFromTheLight) {
  Draw();
  const auto& map = shadows().mainLightShadowmapTexture();
  ASSERT_EQ(map->width(), 256);
  ASSERT_EQ(map->height(), 256);
  // Every point of the plane, looked up through the cascade's matrix, finds its own depth where
  // the light reaches it, and the nearer depth of the square where the square is in the way.
  const float back = (kPlaneZ - kCasterZ) / kLight.z;
  int shadowed = 0;
  int lit = 0;
  for (float y = 1.5F; y < 48; y += 3) {
    for (float x = 1.5F; x < 64; x += 3) {
      const Vector3 onPlane{x, y, kPlaneZ};
      const Vector3 towardLight{x - kLight.x * back, y - kLight.y * back, kCasterZ};
      // A positive margin widens the square and a negative one shrinks it, so the two calls below
      // mark out a band of 2 units on either side of its edge.
      const auto inside = [&](float margin) {
        return towardLight.x > kCaster.x - margin &&
               towardLight.x < kCaster.x + kCaster.width + margin &&
               towardLight.y > kCaster.y - margin &&
               towardLight.y < kCaster.y + kCaster.height + margin;
      };
      if (inside(2) && !inside(-2)) continue;  // too near the shadow's edge to call
      const auto [stored, own] = StoredAndOwn(0, onPlane);
      if (inside(0)) {
        ++shadowed;
        // The depth in the map must be that of the square's own point on this ray, not merely
        // something nearer than the plane.
        EXPECT_NEAR(stored, StoredAndOwn(0, towardLight).second, 0.01) << x << "," << y;
        // The gap asked for is five times the tolerance used above, so a lit point could not pass
        // as a shadowed one.
        EXPECT_LT(stored, own - 0.05) << x << "," << y;
      } else {
        ++lit;
        EXPECT_NEAR(stored, own, 0.01) << x << "," << y;
      }
    }
  }
  // Guards against a loop that tests nothing. Of the 21 x 16 grid points, 16 are shadowed, 20 are
  // skipped and 300 are lit.
  EXPECT_GT(shadowed, 10);
  EXPECT_GT(lit, 100);
  // Seen as a picture: white where nothing is, the plane grey, the square darker in front.
  auto picture = engine::RenderTexture::Create({map->width(), map->height()});
  for (std::size_t i = 0; i < map->depth().size(); ++i) {
    // Depth 0 becomes black and 1 white; 0.5 gives 127.5, which rounds to 128.
    const auto grey = static_cast<std::uint8_t>(std::lround(map->depth()[i] * 255));
    picture->pixels()[i] = {grey, grey, grey, 255};
  }
  EXPECT_TRUE(render_testing::MatchesGolden(*picture, "main_light_shadowmap"));
}

TEST_F(MainLightShadowTest, CascadesTileTheAtlasAndEachHoldsTheScene) {
  // The atlas is 256 wide. Two cascades sit side by side in tiles of 128 and need one row, so the
  // height is 128; four need two rows and fill 256.
  struct Case {
    int cascades;
    int atlasHeight;
  };
  for (const Case c : {Case{1, 256}, Case{2, 128}, Case{4, 256}}) {
    SCOPED_TRACE(c.cascades);
    asset.shadowCascadeCount = c.cascades;
    Draw();
    const auto& map = shadows().mainLightShadowmapTexture();
    EXPECT_EQ(map->width(), 256);
    EXPECT_EQ(map->height(), c.atlasHeight);
    // The shaders must see the very map the pass reports, not an older one left from another
    // cascade count.
    EXPECT_EQ(seen.map, map);
    EXPECT_TRUE(seen.shadows);
    // The cascade keyword is for more than one cascade; the plain shadow keyword is on in all
    // three cases.
    EXPECT_EQ(seen.cascade, c.cascades > 1);
    EXPECT_EQ(seen.matrices, shadows().mainLightShadowMatrices());
    // A single cascade has the whole map as its tile.
    const int tile = c.cascades == 1 ? 256 : 128;
    for (int i = 0; i < c.cascades; ++i) {
      // The square's middle lands in the cascade's own tile, holding the square's depth.
      const Vector3 middle{kCaster.x + 8, kCaster.y + 8, kCasterZ};
      const Vector3 s =
          shadows().mainLightShadowMatrices()[static_cast<std::size_t>(i)].MultiplyPoint3x4(middle);
      // Dividing the texel by the tile size gives the tile's column, and the next line its row.
      // Cascade 3 of 4 belongs in column 1, row 1.
      EXPECT_EQ(static_cast<int>(s.x * 256) / tile, i % 2) << i;
      EXPECT_EQ(static_cast<int>(s.y * static_cast<float>(c.atlasHeight)) / tile, i / 2) << i;
      const auto [stored, own] = StoredAndOwn(i, middle);
      EXPECT_NEAR(stored, own, 0.01) << i;
      const engine::Vector4 sphere = shadows().cascadeSplitDistances()[static_cast<std::size_t>(i)];
      // The fourth component is the radius of the cascade's sphere, the first three its centre.
      EXPECT_GT(sphere.w, 0) << i;
    }
    // The cascades cover the view one after another, the later ones farther.
    for (int i = 1; i < c.cascades; ++i) {
      // The camera looks along z, so a larger z means farther from it.
      EXPECT_GT(shadows().cascadeSplitDistances()[static_cast<std::size_t>(i)].z,
                shadows().cascadeSplitDistances()[static_cast<std::size_t>(i - 1)].z);
    }
    if (c.cascades > 1) {
      const engine::Vector4 second = shadows().cascadeSplitDistances()[1];
      // The shaders get squared radii. With a single cascade there is no second sphere to compare,
      // hence the condition.
      EXPECT_FLOAT_EQ(seen.radii.y, second.w * second.w);
    }
    // The asset's distance of 100, squared.
    EXPECT_FLOAT_EQ(shadows().maxShadowDistanceSq(), 100 * 100);
  }
}

TEST_F(MainLightShadowTest, AFrameWithoutShadowsHasTheEmptyMapAndTheKeywordsOff) {
  Draw();
  // Makes sure the keywords were on to begin with; otherwise finding them off below would prove
  // nothing.
  ASSERT_TRUE(seen.shadows);
  // Each entry takes away a single condition for shadows, so each is shown to be enough by itself.
  const std::function<void(MainLightShadowTest&)> without[] = {
      [](MainLightShadowTest& t) { t.light->set_enabled(false); },
      [](MainLightShadowTest& t) { t.light->shadows = engine::LightShadows::None; },
      [](MainLightShadowTest& t) { t.light->type = engine::LightType::Point; },
      [](MainLightShadowTest& t) { t.asset.supportsMainLightShadows = false; },
      [](MainLightShadowTest& t) { t.asset.shadowDistance = 0; },
      // Nothing the camera sees casts.
      [](MainLightShadowTest&) { engine::Camera::allCameras()[0]->cullingMask = 1 << 9; },
  };
  for (std::size_t i = 0; i < std::size(without); ++i) {
    SCOPED_TRACE(i);
    // Changes the fixture's own light, asset or camera; the lines after the checks undo it before
    // the next entry.
    without[i](*this);
    Draw();
    EXPECT_FALSE(seen.shadows);
    EXPECT_FALSE(seen.cascade);
    // Shaders still find a texture when there are no shadows, a single texel rather than null. It
    // must be checked before its size is read.
    ASSERT_NE(seen.map, nullptr);
    EXPECT_EQ(seen.map->width() * seen.map->height(), 1);
    EXPECT_EQ(pipeline.GetCameraData(*engine::Camera::allCameras().back()).shadowTarget, seen.map);
    light->set_enabled(true);
    light->shadows = engine::LightShadows::Hard;
    light->type = engine::LightType::Directional;
    // Goes back to the defaults, which would also drop the fixture's resolution and distance, so
    // these two are set again.
    asset = {};
    asset.mainLightShadowmapResolution = 256;
    asset.shadowDistance = 100;
    for (engine::Camera* camera : engine::Camera::allCameras()) camera->cullingMask = -1;
  }
}

TEST_F(MainLightShadowTest, SoftShadowsSetTheirKeywordAndMapSizeOnlyWhereSupported) {
  light->shadows = engine::LightShadows::Soft;
  Draw();
  // Soft shadows need both the light to ask for them and the asset to support them.
  EXPECT_FALSE(seen.soft);
  EXPECT_EQ(seen.size, (engine::Vector4{})) << "no map size without soft shadow support";
  asset.supportsSoftShadows = true;
  Draw();
  EXPECT_TRUE(seen.soft);
  // One texel's share of the map comes first, then the size of the map in texels.
  EXPECT_EQ(seen.size, (engine::Vector4{1.0F / 256, 1.0F / 256, 256, 256}));
}

TEST_F(MainLightShadowTest, CastersFromContentCannotReachPastTheirMapOrSpoilTheRest) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Each entry takes the caster's place as a single triangle, and the next replaces it, so nothing
  // has to be restored between them.
  const std::vector<Vector3> hostile[] = {
      {{-3e22F, 0, 40}, {3e22F, 1, 40}, {0, 3e22F, 40}},  // covers everything, far out
      {{0, 0, 40}, {inf, 0, 40}, {0, 10, 40}},            // not finite
      {{0, 0, std::nanf("")}, {10, 0, 40}, {0, 10, 40}},
      {{5, 5, 40}, {5, 5, 40}, {5, 5, 40}},                // no area
      {{0, 0, -1e30F}, {64, 0, -1e30F}, {0, 48, -1e30F}},  // toward the light, very far
  };
  for (std::size_t i = 0; i < std::size(hostile); ++i) {
    SCOPED_TRACE(i);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = hostile[i];
    mesh->triangles = {0, 1, 2};
    caster->GetComponent<engine::MeshRenderer>()->mesh = mesh;
    Draw();
    const auto& map = shadows().mainLightShadowmapTexture();
    ASSERT_EQ(map->width(), 256);
    // Written as two comparisons that must hold, so a depth that is not a number fails as well.
    for (const float depth : map->depth()) ASSERT_TRUE(depth >= 0 && depth <= 1) << depth;
    if (i == 0 || i == 4) continue;  // these cover the plane
    // What is left of the scene is drawn as before.
    const auto [stored, own] = StoredAndOwn(0, {60, 44, kPlaneZ});
    EXPECT_NEAR(stored, own, 0.01);
  }
}

TEST(RenderPipelineAsset, ReadsItsMembersAndHoldsThemToTheirRanges) {
  // Set up before the document is read, so that the warnings counted below are caught.
  testing_support::LogCapture log;
  // Numbers outside their range are corrected and the document still loads: the resolution drops
  // to 4096, the distance rises to 0, three cascades become two, and the split of 2 becomes 1. The
  // second of the four-cascade splits, 0.25, is raised to the 0.5 before it so that they never
  // decrease.
  const auto asset = engine::RenderPipelineAsset::FromJson(
      R"({"supportsMainLightShadows": false, "mainLightShadowmapResolution": 1e9,
          "shadowDistance": -5, "shadowCascadeCount": 3, "cascade2Split": 2,
          "cascade4Split": [0.5, 0.25, 0.75], "supportsSoftShadows": true})");
  EXPECT_FALSE(asset.supportsMainLightShadows);
  EXPECT_EQ(asset.mainLightShadowmapResolution, 4096);
  EXPECT_EQ(asset.shadowDistance, 0);
  EXPECT_EQ(asset.shadowCascadeCount, 2);
  EXPECT_EQ(asset.cascade2Split, 1);
  EXPECT_EQ(asset.cascade4Split, (Vector3{0.5F, 0.5F, 0.75F}));
  EXPECT_TRUE(asset.supportsSoftShadows);
  // Exactly one warning for each corrected member; the two switches were valid and are not in the
  // list.
  for (const char* member : {"mainLightShadowmapResolution", "shadowDistance", "shadowCascadeCount",
                             "cascade2Split", "cascade4Split"}) {
    EXPECT_EQ(log.Count(engine::LogType::Warning, member), 1) << member;
  }
  // A member that is absent takes its default.
  EXPECT_EQ(engine::RenderPipelineAsset::FromJson("{}").mainLightShadowmapResolution, 2048);
}

TEST(RenderPipelineAsset, RefusesDocumentsItCannotRead) {
  // A wrong type or shape is refused where a wrong size is only corrected: text for a number, a
  // fractional cascade count, two splits instead of three, a number for a switch. The last text is
  // one byte over the size limit.
  for (const std::string& text : std::vector<std::string>{
           "[]", "not json", R"({"shadowDistance": "far"})", R"({"shadowCascadeCount": 1.5})",
           R"({"cascade4Split": [0.1, 0.2]})", R"({"supportsSoftShadows": 1})",
           std::string(engine::RenderPipelineAsset::kMaxBytes + 1, ' ')}) {
    // Shortened because the oversized text would otherwise fill the trace.
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_THROW(engine::RenderPipelineAsset::FromJson(text), engine::RenderPipelineAssetError);
  }
}

}  // namespace
