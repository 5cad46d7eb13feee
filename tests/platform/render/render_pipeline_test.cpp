/*
 * Exercises the render pipeline on a tiny 8 x 4 screen and reads back single pixels to see what
 * was drawn and in which order. The fixture registers a feature whose passes write into a shared
 * journal what they find in the camera's target, so the expected strings double as a record of the
 * drawing order. Renderer assets are built from JSON through the same registry, handed over with
 * SetRenderer, and then run either by Render directly or by RequestFrame followed by an engine
 * step. Problems are checked through the captured log, which is why most failure tests still look
 * at the picture afterwards.
 */
#include "platform/render/render_pipeline.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "draw_fixtures.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/render/scriptable_render_pass.hpp"
#include "support/log_capture.hpp"

namespace {

using engine::Camera;
using engine::CanvasDrawList;
using engine::Color32;
using engine::RenderPassEvent;
using render_testing::Item;
using render_testing::PixelAt;
using render_testing::Quad;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

engine::DeviceProfile SmallScreen() {
  engine::DeviceProfile profile;
  profile.screenWidth = 8;
  profile.screenHeight = 4;
  return profile;
}

// A pass that notes its event, the camera and what the camera's target shows at (0, 0) when it
// runs, so a test sees what was drawn before it.
class NotingPass : public engine::ScriptableRenderPass {
 public:
  // The event arrives as a plain int because the settings list events as JSON numbers, hence the
  // cast.
  NotingPass(std::vector<std::string>& journal, int event) : journal_(journal) {
    renderPassEvent = static_cast<RenderPassEvent>(event);
  }
  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& data) override {
    // Reads the camera's target even when the pass draws elsewhere, so the journal tells the state
    // of the camera's picture and not of the pass's own texture.
    const Color32 p = PixelAt(*data.cameraData.colorTarget, 0, 0);
    const bool own = context.activeTarget() != data.cameraData.colorTarget;
    journal_.push_back((own ? "elsewhere: " : "") + data.cameraData.name + " " +
                       std::to_string(static_cast<int>(renderPassEvent)) + " sees " +
                       std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b));
  }

 private:
  std::vector<std::string>& journal_;
};

// The feature the tests register by name: one NotingPass per event in its settings, for the
// camera its settings name.
class NotingFeature : public engine::ScriptableRendererFeature {
 public:
  // value() falls back to the default for a missing key but throws when settings is not a JSON
  // object, so a setting such as 5 makes this constructor fail.
  NotingFeature(std::vector<std::string>& journal, const nlohmann::json& settings)
      : journal_(journal),
        camera_(settings.value("camera", "UICamera")),
        events_(settings.value("events", std::vector<int>{})),
        looks_(settings.value("looks", false)) {}
  void Create() override {
    ++created;
    // Create runs again on the same object after the asset is marked dirty; without clearing, each
    // event would then have two passes and be noted twice.
    passes_.clear();
    // Enqueued in reverse so that the order seen comes from the events, not the enqueueing.
    for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
      passes_.push_back(std::make_unique<NotingPass>(journal_, *event));
      // A pass at an odd event draws into a texture of its own.
      if (*event % 2 == 1) passes_.back()->ConfigureTarget(engine::RenderTexture::Create({2, 2}));
    }
  }
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override {
    if (data.cameraData.name != camera_) return;
    // The renderer gets bare pointers while passes_ keeps ownership, so the passes must stay alive
    // until they have run.
    for (auto& pass : passes_) renderer.EnqueuePass(pass.get());
  }
  void Dispose(bool /*disposing*/) override { ++disposed; }
  bool LooksAtFrame() const override { return looks_; }

  int created = 0;
  int disposed = 0;

 private:
  std::vector<std::string>& journal_;
  std::string camera_;
  std::vector<int> events_;
  bool looks_;
  std::vector<std::unique_ptr<NotingPass>> passes_;
};

class RenderPipelineTest : public ::testing::Test {
 protected:
  // The maker captures the fixture, so the features it makes write to this test's own journal.
  RenderPipelineTest() {
    features.Register("NotingFeature",
                      [this](const nlohmann::json& settings, const engine::ShaderLibrary&) {
                        return std::make_unique<NotingFeature>(journal, settings);
                      });
  }

  Camera& MakeCamera(const std::string& name, float depth, engine::Color clear) {
    auto& camera = engine.CreateGameObject(name).AddComponent<Camera>();
    camera.depth = depth;
    camera.backgroundColor = clear;
    return camera;
  }
  // Goes through text so that the parser is tested too. In the callers' brace lists, nlohmann
  // makes an object of a list of pairs that each start with a string and an array of other lists,
  // so the number of braces decides whether "features" is an array.
  std::shared_ptr<engine::RendererData> Asset(const nlohmann::json& document) {
    return engine::RendererData::FromJson(document.dump(), features, pipeline.shaders());
  }
  // Needs a frame drawn before it: screen() is null until then, as the first test checks.
  Color32 Screen(int x, int y) const { return PixelAt(*pipeline.screen(), x, y); }

  testing_support::LogCapture log;
  // Members are built in this order: the log and the screen size must be in place before the
  // engine and the pipeline. They are destroyed in reverse, so the journal is gone before the
  // pipeline, and a feature's Dispose or destructor must not write to it.
  engine::Device::Scope device{SmallScreen()};
  engine::Engine engine;
  engine::RenderPipeline pipeline{engine};
  engine::RendererFeatureRegistry features;
  std::vector<std::string> journal;
};

TEST_F(RenderPipelineTest, DrawsOnlyFramesSomethingLooksAt) {
  MakeCamera("UICamera", 0, {1, 0, 0, 1});
  for (int i = 0; i < 5; ++i) engine.Step(0.1);
  EXPECT_EQ(pipeline.drawnFrameCount(), 0);
  EXPECT_EQ(pipeline.screen(), nullptr);
  pipeline.RequestFrame();
  // The request covers one frame: the first of these two steps uses it up and the second draws
  // nothing, which gives a count of 1.
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_EQ(pipeline.drawnFrameCount(), 1);
  ASSERT_NE(pipeline.screen(), nullptr);
  EXPECT_EQ(pipeline.screen()->width(), 8);
  EXPECT_EQ(pipeline.screen()->height(), 4);
  EXPECT_EQ(Screen(7, 3), (Color32{255, 0, 0, 255}));

  // A feature that needs frames has every frame drawn while it does.
  pipeline.SetRenderer(
      Asset({{"features", {{{"type", "NotingFeature"}, {"settings", {{"looks", true}}}}}}}));
  // Two more steps without any request, each drawn because LooksAtFrame returns true: 1 + 2 = 3.
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_EQ(pipeline.drawnFrameCount(), 3);
}

// Cameras are created out of depth order and canvases listed out of sorting order, so creation or
// list order would give other pixels. Early clears to green, then Late to red. The black canvas
// covers x 0 to 3 and the white one x 0 to 1 above it, so x = 1 is white, x = 3 black and x = 6
// still red.
TEST_F(RenderPipelineTest, CamerasDrawInDepthOrderAndOverlayCanvasesLastBySortingOrder) {
  MakeCamera("Late", 5, {1, 0, 0, 1});
  MakeCamera("Early", -1, {0, 1, 0, 1});
  auto& depthOnly = MakeCamera("DepthOnly", 9, {0, 0, 1, 1});
  // Draws last of the three but clears depth alone; if it cleared colour too, x = 6 would be blue.
  depthOnly.clearFlags = engine::CameraClearFlags::Depth;
  pipeline.SetCanvasSource([] {
    std::vector<CanvasDrawList> lists(2);
    lists[0].sortingOrder = 3;
    lists[0].items.push_back(Item(Quad({0, 0, 2, 4}, {255, 255, 255, 255})));
    lists[1].sortingOrder = 1;
    lists[1].items.push_back(Item(Quad({0, 0, 4, 4}, {0, 0, 0, 255})));
    return lists;
  });
  pipeline.Render();
  EXPECT_EQ(Screen(1, 0), (Color32{255, 255, 255, 255})) << "higher sorting order on top";
  EXPECT_EQ(Screen(3, 0), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(Screen(6, 0), (Color32{255, 0, 0, 255}))
      << "the camera of the highest depth clears last";
}

TEST_F(RenderPipelineTest, RunsPassesAtTheirEventsAroundTheCamerasOwnDrawing) {
  MakeCamera("UICamera", 0, {0, 0, 0, 1});
  auto& scenery = engine.CreateGameObject("Scenery");
  // Puts the mesh on layer 4, the bit that the culling mask takes away further down.
  scenery.set_layer(4);
  scenery.AddComponent<engine::MeshRenderer>().mesh =
      std::make_shared<engine::Mesh>(Quad({0, 0, 8, 4}, {255, 0, 0, 255}));
  pipeline.SetCanvasSource([] {
    std::vector<CanvasDrawList> lists(2);
    // This list belongs to the camera and is drawn among its passes. The other keeps the default
    // and is drawn as an overlay, after the last pass.
    lists[0].overlay = false;
    lists[0].cameraName = "UICamera";
    lists[0].items.push_back(Item(Quad({0, 0, 8, 4}, {0, 255, 0, 255})));
    lists[1].items.push_back(Item(Quad({0, 0, 8, 4}, {0, 0, 255, 255})));
    return lists;
  });
  pipeline.SetRenderer(Asset(
      {{"features",
        {{{"type", "NotingFeature"}, {"settings", {{"events", {600, 100, 301, 550, 250}}}}}}}}));
  pipeline.Render();
  // The colours place the camera's own drawing between the events: the red mesh comes after 250
  // and before 301, the green canvas after 301 and before 550. Blue is seen by no pass, not even
  // 600, since overlays follow them all. 301 is odd, so that pass has its own target.
  EXPECT_THAT(journal, ElementsAre("UICamera 100 sees 0,0,0", "UICamera 250 sees 0,0,0",
                                   "elsewhere: UICamera 301 sees 255,0,0",
                                   "UICamera 550 sees 0,255,0", "UICamera 600 sees 0,255,0"));
  EXPECT_EQ(Screen(0, 0), (Color32{0, 0, 255, 255})) << "the overlay canvas ends on top";

  // Off the camera's culling layers the mesh is not drawn.
  journal.clear();
  // Clears bit 4 and leaves the others set, so just the mesh's layer is hidden. The pass at 301
  // then finds the black clear colour where it saw red.
  Camera::allCameras().front()->cullingMask = ~(1 << 4);
  pipeline.Render();
  EXPECT_THAT(journal, ::testing::Contains("elsewhere: UICamera 301 sees 0,0,0"));
}

// The canvas names UICamera, but Main is the sole camera. Were the canvas dropped, the pixel would
// stay black.
TEST_F(RenderPipelineTest, ACameraCanvasWithoutItsCameraShowsAsAnOverlay) {
  MakeCamera("Main", 0, {0, 0, 0, 1});
  pipeline.SetCanvasSource([] {
    std::vector<CanvasDrawList> lists(1);
    lists[0].overlay = false;
    lists[0].cameraName = "UICamera";
    lists[0].items.push_back(Item(Quad({0, 0, 8, 4}, {0, 255, 0, 255})));
    return lists;
  });
  pipeline.Render();
  EXPECT_EQ(Screen(4, 2), (Color32{0, 255, 0, 255}));
}

TEST_F(RenderPipelineTest, RecreatesFeaturesWhenTheAssetChangesAndDisposesThemAtTheEnd) {
  MakeCamera("UICamera", 0, {0, 0, 0, 1});
  auto asset = Asset({{"features", {{{"type", "NotingFeature"}}}}});
  // Points into the asset. The local shared_ptr keeps the feature alive after the pipeline lets go
  // of it, so the counters can still be read at the end.
  auto* feature = static_cast<NotingFeature*>(asset->rendererFeatures().front().get());
  pipeline.SetRenderer(asset);
  pipeline.Render();
  pipeline.Render();
  EXPECT_EQ(feature->created, 1);
  // Marking dirty does nothing by itself here; the next Render disposes the feature and creates it
  // again, once each. Taking the renderer away disposes it a second time.
  asset->SetDirty();
  pipeline.Render();
  EXPECT_EQ(feature->created, 2);
  EXPECT_EQ(feature->disposed, 1);
  pipeline.SetRenderer(nullptr);
  EXPECT_EQ(feature->disposed, 2);
}

TEST_F(RenderPipelineTest, ReadsTheRendererAssetAndLeavesOutFeaturesItCannotMake) {
  // Entries 0 and 4 survive. Entry 1 has an unknown type, entry 2 has settings that are no object,
  // and entry 3 has no type. The log numbers entries from 0 by their place in the document, and an
  // inactive feature is still kept in the list.
  const auto asset = Asset({{"features",
                             {{{"type", "NotingFeature"}, {"name", "First"}},
                              {{"type", "NoSuchFeature"}},
                              {{"type", "NotingFeature"}, {"settings", 5}},
                              {{"name", 12}},
                              {{"type", "NotingFeature"}, {"name", "Off"}, {"active", false}}}}});
  ASSERT_EQ(asset->rendererFeatures().size(), 2U);
  EXPECT_EQ(asset->rendererFeatures()[0]->name, "First");
  EXPECT_FALSE(asset->rendererFeatures()[1]->isActive);
  EXPECT_THAT(log.messages(),
              ElementsAre(HasSubstr("feature 1 left out: no feature type \"NoSuchFeature\""),
                          HasSubstr("feature 2 left out"), HasSubstr("feature 3 left out")));
  // A fault in a single entry costs that entry alone, but a document without a usable "features"
  // array is refused as a whole. The empty object shows that the key is required.
  for (const char* bad : {"not json", "[]", "{\"features\": 3}", "{}"}) {
    EXPECT_THROW(engine::RendererData::FromJson(bad, features, pipeline.shaders()),
                 engine::RendererDataError)
        << bad;
  }
}

TEST_F(RenderPipelineTest, APassFailingIsLoggedAndTheFrameGoesOn) {
  class Failing : public engine::ScriptableRendererFeature {
   public:
    void Create() override {}
    void AddRenderPasses(engine::ScriptableRenderer&, engine::RenderingData&) override {
      // Thrown while passes are being collected, yet the camera must still clear to blue below.
      throw std::runtime_error("broken settings");
    }
  };
  features.Register("Failing", [](const nlohmann::json&, const engine::ShaderLibrary&) {
    return std::make_unique<Failing>();
  });
  MakeCamera("UICamera", 0, {0, 0, 1, 1});
  pipeline.SetRenderer(Asset({{"features", {{{"type", "Failing"}}}}}));
  pipeline.Render();
  EXPECT_EQ(log.Count(engine::LogType::Exception, "broken settings"), 1);
  EXPECT_EQ(Screen(0, 0), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderPipelineTest, CameraDataCarriesTheCameraAndItsTargets) {
  auto& camera = MakeCamera("UICamera", 2, {0, 0, 1, 1});
  camera.cullingMask = 5;
  // Rendering first makes the screen exist, so that the colour target can be compared with it.
  pipeline.Render();
  const auto data = pipeline.GetCameraData(camera);
  EXPECT_EQ(data.name, "UICamera");
  EXPECT_EQ(data.pixelWidth, 8);
  EXPECT_EQ(data.pixelHeight, 4);
  EXPECT_EQ(data.depth, 2);
  EXPECT_EQ(data.cullingMask, 5);
  EXPECT_EQ(data.colorTarget, pipeline.screen());
  ASSERT_NE(data.depthTarget, nullptr);
  EXPECT_EQ(data.depthTarget->descriptor().colorFormat, engine::RenderTextureFormat::Depth);
  ASSERT_NE(data.shadowTarget, nullptr);

  camera.targetTexture = engine::RenderTexture::Create({3, 2}, "own");
  // Asked again with no Render between: the data follows the camera's present target, so the width
  // is the texture's 3 and not the screen's 8.
  const auto own = pipeline.GetCameraData(camera);
  EXPECT_EQ(own.colorTarget, camera.targetTexture);
  EXPECT_EQ(own.pixelWidth, 3);
}

TEST_F(RenderPipelineTest, ATemporaryAPassForgetsIsReportedAtTheEndOfTheFrame) {
  class Leaking : public engine::ScriptableRenderPass {
   public:
    explicit Leaking(engine::RenderTexturePool& pool) : pool_(pool) {}
    void Execute(engine::ScriptableRenderContext&, engine::RenderingData&) override {
      // The returned texture is dropped without ReleaseTemporary, so the pool still counts it as
      // taken.
      pool_.GetTemporary({2, 2}, "_Forgotten");
    }

   private:
    engine::RenderTexturePool& pool_;
  };
  class LeakingFeature : public engine::ScriptableRendererFeature {
   public:
    explicit LeakingFeature(engine::RenderTexturePool& pool) : pass_(pool) {}
    void Create() override {}
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) override {
      renderer.EnqueuePass(&pass_);
    }

   private:
    // Held as a member because EnqueuePass receives its address, which must outlast
    // AddRenderPasses.
    Leaking pass_;
  };
  features.Register("Leaking", [this](const nlohmann::json&, const engine::ShaderLibrary&) {
    return std::make_unique<LeakingFeature>(pipeline.temporaries());
  });
  MakeCamera("UICamera", 0, {0, 0, 0, 1});
  pipeline.SetRenderer(Asset({{"features", {{{"type", "Leaking"}}}}}));
  pipeline.RequestFrame();
  // The first step of a new engine is frame 1, the number the warning carries.
  engine.Step(0.1);
  EXPECT_EQ(log.Count(engine::LogType::Warning,
                      "\"_Forgotten\" (2 x 2 ARGB32) is still taken at "
                      "the end of frame 1"),
            1);
}

}  // namespace
