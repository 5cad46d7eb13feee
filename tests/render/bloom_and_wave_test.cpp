/*
 * Renders small pictures through the bloom and wave effects and compares them pixel by pixel with
 * copies taken before the frame. An effect is set up from a JSON asset, reached through Feature
 * and then steered by its live settings or by a controller component. Where the order of the blits
 * matters and not the colours, a noting material writes each blit to a journal of strings. Cameras
 * are told apart by name: bloom belongs to "Main Camera", the wave to "UICamera".
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "render/bloom_controller.hpp"
#include "render/bloom_render_feature.hpp"
#include "render/wave_distortion_controller.hpp"
#include "render/wave_distortion_render_feature.hpp"

namespace {

using effects_testing::EffectsTest;
using effects_testing::NotingMaterial;
using effects_testing::Screen;
using effects_testing::TestPicture;
using ::testing::ElementsAre;

std::vector<engine::Color32> PixelsOf(const engine::RenderTexture& texture) {
  return {texture.pixels().begin(), texture.pixels().end()};
}

// A dark grey picture with one white 7 × 7 spot at (x, y).
std::shared_ptr<engine::RenderTexture> SpotPicture(int width, int height, int x, int y) {
  auto picture = engine::RenderTexture::Create({width, height});
  picture->Clear(true, false, {0.25F, 0.25F, 0.25F, 1});
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      // Row-major index with no bounds check, so the centre must lie at least 3 pixels inside the
      // picture. For (20, 24) in a width of 64 the centre is pixel 24 * 64 + 20 = 1556.
      picture->pixels()[static_cast<std::size_t>((y + dy) * width + x + dx)] = {255, 255, 255, 255};
    }
  }
  return picture;
}

class BloomTest : public EffectsTest {
 protected:
  BloomRenderFeature& UseBloom(const nlohmann::json& settings = nlohmann::json::object()) {
    UseAsset({{{"type", "BloomRenderFeature"}, {"settings", settings}}});
    return Feature<BloomRenderFeature>();
  }
};

TEST_F(BloomTest, OffOrOnTheInterfaceCameraLeavesThePictureAndTakesNoCommandList) {
  const auto game = TestPicture(64, 48);
  const auto ui = TestPicture(64, 48);
  const auto before = PixelsOf(*game);
  MakeCamera("Main Camera", game);
  MakeCamera("UICamera", ui);
  // With a threshold of 0 the picture would bloom, so the switch alone accounts for its staying
  // unchanged.
  UseBloom({{"useBloom", false}, {"bloomThreshold", 0}});
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*game), before);
  // A list that had been used and handed back would be counted as free, so 0 free shows that none
  // was taken.
  EXPECT_EQ(pipeline.commandBuffers().freeCount(), 0U) << "no command list was taken";

  Feature<BloomRenderFeature>().settings->useBloom = true;
  pipeline.Render();
  EXPECT_NE(PixelsOf(*game), before) << "everything is above a threshold of 0";
  EXPECT_EQ(PixelsOf(*ui), before) << "the interface camera never blooms";
  EXPECT_EQ(pipeline.temporaries().takenCount(), 0U);
}

TEST_F(BloomTest, NothingAboveTheThresholdLeavesThePictureUnchanged) {
  // The test picture at three quarters: no channel above 0.75.
  const auto picture = TestPicture(64, 48);
  for (auto& p : picture->pixels()) {
    p = {static_cast<std::uint8_t>(p.r * 3 / 4), static_cast<std::uint8_t>(p.g * 3 / 4),
         static_cast<std::uint8_t>(p.b * 3 / 4), 255};
  }
  const auto before = PixelsOf(*picture);
  MakeCamera("Main Camera", picture);
  // The brightest possible channel is now 255 * 3 / 4 = 191, or 0.749 of full, just under the
  // threshold; the intensity of 4 would make a leak easy to see.
  UseBloom({{"bloomThreshold", 0.76}, {"bloomIntensity", 4}});
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*picture), before);
}

TEST_F(BloomTest, BrightensOnlyAroundWhatIsAboveTheThreshold) {
  const auto picture = SpotPicture(64, 48, 20, 24);
  const auto before = PixelsOf(*picture);
  MakeCamera("Main Camera", picture);
  UseBloom({{"bloomThreshold", 0.5}, {"bloomIntensity", 1}, {"iteration", 2}, {"blurRadius", 2}});
  pipeline.Render();
  const auto after = PixelsOf(*picture);
  // The 49 pixels of the spot are at 255 already and cannot rise, so the pixels counted here all
  // lie around it.
  int brighter = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const auto i = static_cast<std::size_t>(y * 64 + x);
      EXPECT_GE(after[i].r, before[i].r);
      if (after[i].r > before[i].r) {
        ++brighter;
        EXPECT_LT(std::hypot(x - 20, y - 24), 24) << "glow far from the spot at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(brighter, 30) << "the spot glows around itself";
  // (60, 24) is 40 pixels from the spot, so it must keep its exact colour, alpha included.
  EXPECT_EQ(after[static_cast<std::size_t>(24 * 64 + 60)],
            before[static_cast<std::size_t>(24 * 64 + 60)]);
}

TEST(BloomSequence, LevelsAndBlitsOnAFullScreen) {
  // Built by hand inside a plain TEST because the screen size has to be passed at construction.
  // The empty TestBody makes the type concrete, as the one in ::testing::Test is pure virtual.
  struct Fixture : EffectsTest {
    Fixture() : EffectsTest(Screen(1080, 1920)) {}
    void TestBody() override {}
  } f;
  std::vector<std::string> journal;
  f.MakeCamera("Main Camera", engine::RenderTexture::Create({1080, 1920}));
  f.UseAsset({{{"type", "BloomRenderFeature"}}});
  f.Feature<BloomRenderFeature>().settings->bloomShader =
      NotingMaterial(journal, 4, "_Offset")->shader();
  f.pipeline.Render();
  // An entry reads pass, source size, target size and the value of the named property. Pass 0
  // takes the screen to half size, pass 1 runs down the levels, pass 2 runs back up and pass 3
  // ends at full size. Halving drops the remainder, so 135 gives 67.
  EXPECT_THAT(journal, ElementsAre("0 1080x1920 -> 540x960 5", "1 540x960 -> 540x960 5",
                                   "1 540x960 -> 270x480 5", "1 270x480 -> 135x240 5",
                                   "1 135x240 -> 67x120 5", "2 67x120 -> 135x240 5",
                                   "2 135x240 -> 270x480 5", "2 270x480 -> 540x960 5",
                                   "2 540x960 -> 540x960 5", "3 1080x1920 -> 1080x1920 5"));

  journal.clear();
  // No SetDirty is needed: bloom takes the new iteration in the next frame. Passes 1 and 2 then
  // run once each instead of four times, which leaves 4 blits of the 10.
  f.Feature<BloomRenderFeature>().settings->iteration = 1;
  f.pipeline.Render();
  EXPECT_THAT(journal, ElementsAre("0 1080x1920 -> 540x960 5", "1 540x960 -> 540x960 5",
                                   "2 540x960 -> 540x960 5", "3 1080x1920 -> 1080x1920 5"));
}

TEST_F(BloomTest, TheControllerWritesTheSettingsBeforeItsFirstFrame) {
  auto& feature = UseBloom();
  pipeline.Render();
  auto& controller = engine.CreateGameObject("Bloom").AddComponent<BloomController>();
  controller.bloomThreshold = 0.8F;
  // Adding the component has written nothing yet; the settings change in the engine step below,
  // before a frame is rendered with them.
  EXPECT_TRUE(feature.settings->useBloom);
  engine.Step(0.1);
  EXPECT_FALSE(feature.settings->useBloom) << "a controller with useBloom false switches it off";
  EXPECT_FLOAT_EQ(feature.settings->bloomThreshold, 0.8F);
  // The controller's write has also marked the renderer dirty.
  EXPECT_TRUE(pipeline.renderer()->TakeDirty());
}

TEST_F(BloomTest, AThresholdThatIsNotANumberIsReplacedAndSaidOnce) {
  const auto picture = TestPicture(64, 48);
  const auto before = PixelsOf(*picture);
  MakeCamera("Main Camera", picture);
  auto& feature = UseBloom();
  feature.settings->bloomThreshold = std::numeric_limits<float>::quiet_NaN();
  pipeline.Render();
  pipeline.Render();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "bloomThreshold nan is not a finite number; 1"), 1);
  EXPECT_EQ(PixelsOf(*picture), before) << "nothing is above a threshold of 1";
}

class WaveTest : public EffectsTest {
 protected:
  WaveTest() {
    UseAsset({{{"type", "WaveDistortionRenderFeature"}}});
    pipeline.Render();  // creates the feature, which the controller then finds
  }
  // The controller starts switched off, so a test that wants waves has to set effectEnabled.
  WaveDistortionController& MakeController() {
    return engine.CreateGameObject("Wave").AddComponent<WaveDistortionController>();
  }
};

TEST_F(WaveTest, OffDrawsNothingAndTakesNoTemporary) {
  const auto picture = TestPicture(64, 48);
  const auto before = PixelsOf(*picture);
  MakeCamera("UICamera", picture);
  auto& controller = MakeController();
  // Not zero, so that the switch alone keeps the picture as it was.
  controller.factor = 0.4F;
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*picture), before);
  EXPECT_EQ(pipeline.temporaries().freeCount(), 0U) << "no temporary was taken";
  EXPECT_FALSE(Feature<WaveDistortionRenderFeature>().LooksAtFrame());

  controller.effectEnabled = true;
  // Asked before the next render: the answer follows the controller's switch at once.
  EXPECT_TRUE(Feature<WaveDistortionRenderFeature>().LooksAtFrame());
  pipeline.Render();
  EXPECT_NE(PixelsOf(*picture), before);
}

TEST_F(WaveTest, AtFactorZeroThePictureIsUnchanged) {
  const auto picture = TestPicture(64, 48);
  const auto before = PixelsOf(*picture);
  MakeCamera("UICamera", picture);
  auto& controller = MakeController();
  controller.effectEnabled = true;
  // A strong wave, with factor left at its default, must still move no pixel.
  controller.strength = 3;
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*picture), before);
}

TEST_F(WaveTest, OnlyTheInterfaceCameraRipplesAndOnlyWhileItsControllerLives) {
  const auto game = TestPicture(64, 48);
  const auto ui = TestPicture(64, 48);
  const auto before = PixelsOf(*game);
  MakeCamera("Main Camera", game);
  MakeCamera("UICamera", ui);
  auto& controller = MakeController();
  controller.effectEnabled = true;
  controller.factor = 0.3F;
  controller.waveLength = 30;
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*game), before);
  EXPECT_NE(PixelsOf(*ui), before);

  // Takes the component along with its object, so `controller` dangles from here on. The feature
  // has to drop its pointer at the same time, or the next frame would read a destroyed controller.
  engine.DestroyImmediate(&controller.gameObject());
  EXPECT_EQ(Feature<WaveDistortionRenderFeature>().controller, nullptr);
  // The ripple was drawn into the camera's own texture and stays there, so the comparison starts
  // from this state and not from `before`.
  const auto rippled = PixelsOf(*ui);
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*ui), rippled) << "no wave once the controller is gone";
}

TEST_F(WaveTest, TheMaterialReceivesTheControllersValues) {
  std::vector<std::string> journal;
  auto& feature = Feature<WaveDistortionRenderFeature>();
  feature.material = NotingMaterial(journal, 1, "_IsFlexible");
  // The feature has already been through a frame, so a new material needs a rebuild. The render
  // that follows has no camera yet and adds nothing to the journal, which leaves exactly the two
  // entries of the loop.
  pipeline.renderer()->SetDirty();
  pipeline.Render();
  MakeCamera("UICamera", TestPicture(16, 8));
  auto& controller = MakeController();
  controller.effectEnabled = true;
  controller.ringNum = 3;
  for (const bool flexible : {true, false}) {
    controller.isFlexible = flexible;
    pipeline.Render();
  }
  EXPECT_THAT(journal, ElementsAre("0 16x8 -> 16x8 1", "0 16x8 -> 16x8 0"));
  EXPECT_FLOAT_EQ(feature.material->GetFloat("_RingNum"), 3);
  // The test sets no start position, so this is the controller's default: the middle of the
  // picture.
  EXPECT_EQ(feature.material->GetVector("_StartPos"), (engine::Vector4{0.5F, 0.5F, 0, 0}));
}

}  // namespace
