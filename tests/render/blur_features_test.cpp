/*
 * Checks three blur effects mostly by the blits they issue: a noting material records pass, source
 * size, target size and one property value, and the tests compare that journal. The dual Kawase
 * blur runs on demand, when a request is pending in the process-wide BlurMask, and publishes its
 * result there; the Gaussian and bokeh blurs run in each frame of their camera and keep the result
 * in their pass. Much of what is tested is when a setting takes effect: at the next blur, or not
 * until SetDirty has the pass made anew.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "render/bokeh_blur_render_feature.hpp"
#include "render/dual_kawase_blur_render_feature.hpp"
#include "render/gaussian_blur_render_feature.hpp"

namespace {

using effects_testing::EffectsTest;
using effects_testing::NotingMaterial;
using effects_testing::Screen;
using effects_testing::TestPicture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DualKawaseTest : public EffectsTest {
 protected:
  DualKawaseBlurRenderFeature& UseKawase(
      const nlohmann::json& settings = nlohmann::json::object()) {
    UseAsset({{{"type", "DualKawaseBlurRenderFeature"}, {"settings", settings}}});
    auto& feature = Feature<DualKawaseBlurRenderFeature>();
    // Set before the first frame, so that the journal holds the blits from the first one on.
    feature.material = NotingMaterial(journal, 2, "_Offset");
    return feature;
  }
  std::vector<std::string> journal;
};

TEST_F(DualKawaseTest, RequestsBeforeAFrameGiveOneBlurInTheNextInterfaceFrame) {
  MakeCamera("UICamera", TestPicture(64, 48));
  UseKawase({{"iteration", 1}});
  BlurMask::RenewBlur("first");
  // Both calls are logged, but they raise the same flag, so the frame below pays for one blur.
  BlurMask::RenewInGame("second");
  EXPECT_TRUE(log.Contains("[Blur] renew: first"));
  EXPECT_TRUE(log.Contains("[Blur] renew: second"));
  pipeline.Render();
  EXPECT_FALSE(BlurMask::NeedRenew);
  EXPECT_EQ(journal.size(), 2U) << "one down-sample and one final blit: one blur";
  ASSERT_NE(BlurMask::RT, nullptr);
  // Kept to show that a later blur draws into this same texture, so a user that holds on to it
  // sees the new content.
  const auto published = BlurMask::RT;
  pipeline.Render();
  EXPECT_EQ(journal.size(), 2U) << "no request, no blur";
  BlurMask::RenewBlur("again");
  pipeline.Render();
  EXPECT_EQ(journal.size(), 4U);
  EXPECT_EQ(BlurMask::RT, published) << "the same texture, overwritten";
}

TEST_F(DualKawaseTest, OnlyTheInterfaceCameraTakesTheRequest) {
  MakeCamera("Main Camera", TestPicture(64, 48));
  UseKawase();
  BlurMask::RenewBlur("x");
  pipeline.Render();
  pipeline.Render();
  // Two frames without an interface camera leave the request pending; it is neither used up nor
  // dropped.
  EXPECT_TRUE(BlurMask::NeedRenew);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(BlurMask::RT, nullptr);
}

TEST_F(DualKawaseTest, RenewInHomepageOnlyActsOnItsFlag) {
  MakeCamera("UICamera", TestPicture(64, 48));
  UseKawase();
  BlurMask::RenewInHomepage("home");
  EXPECT_FALSE(BlurMask::NeedRenew);
  EXPECT_FALSE(log.Contains("[Blur] renew"));
  // The flag arms one call: RenewInHomepage clears it and turns it into an ordinary request, and
  // the log count of 1 shows that the earlier, unarmed call left no trace.
  BlurMask::NeedRenewInHomepage = true;
  BlurMask::RenewInHomepage("home");
  EXPECT_TRUE(BlurMask::NeedRenew);
  EXPECT_FALSE(BlurMask::NeedRenewInHomepage);
  EXPECT_EQ(log.Count(engine::LogType::Info, "[Blur] renew: home"), 1);
}

TEST_F(DualKawaseTest, BlitSequencesForOneAndFourLevels) {
  MakeCamera("UICamera", TestPicture(64, 48));
  UseKawase({{"iteration", 1}, {"blurRadius", 2.5}});
  BlurMask::RenewBlur("");
  pipeline.Render();
  // With n iterations there are n blits of pass 0 going down and n of pass 1, the last of which
  // fills the result at half size. One iteration gives 2 blits, four give 8.
  EXPECT_THAT(journal, ElementsAre("0 64x48 -> 32x24 2.5", "1 32x24 -> 32x24 2.5"));

  journal.clear();
  Feature<DualKawaseBlurRenderFeature>().settings->iteration = 4;
  // The levels are laid out when the pass is made, so a new count needs a rebuild; the radius and
  // the tint do not.
  pipeline.renderer()->SetDirty();
  BlurMask::RenewBlur("");
  pipeline.Render();
  EXPECT_THAT(journal,
              ElementsAre("0 64x48 -> 32x24 2.5", "0 32x24 -> 16x12 2.5", "0 16x12 -> 8x6 2.5",
                          "0 8x6 -> 4x3 2.5", "1 4x3 -> 8x6 2.5", "1 8x6 -> 16x12 2.5",
                          "1 16x12 -> 32x24 2.5", "1 32x24 -> 32x24 2.5"));
}

TEST_F(DualKawaseTest, SettingsEditsApplyAtTheNextBlur) {
  MakeCamera("UICamera", TestPicture(64, 48));
  auto& feature = UseKawase({{"iteration", 1}});
  BlurMask::RenewBlur("");
  pipeline.Render();
  // Edited without SetDirty: these two values are read again for each blur, and entry 2 of the
  // journal, the first of the second blur, already shows 7.
  feature.settings->blurRadius = 7;
  feature.settings->tintColor = {1, 0, 0, 1};
  BlurMask::RenewBlur("");
  pipeline.Render();
  ASSERT_EQ(journal.size(), 4U);
  EXPECT_EQ(journal[2], "0 64x48 -> 32x24 7");
  EXPECT_EQ(feature.material->GetColor("_TintColor"), (engine::Color{1, 0, 0, 1}));
}

TEST_F(DualKawaseTest, ARadiusThatIsNotANumberBlursWithNone) {
  MakeCamera("UICamera", TestPicture(64, 48));
  auto& feature = UseKawase({{"iteration", 1}});
  // The blits still run, with 0 in place of the radius, so a request is answered even when the
  // setting is unusable.
  feature.settings->blurRadius = std::numeric_limits<float>::quiet_NaN();
  BlurMask::RenewBlur("");
  pipeline.Render();
  EXPECT_THAT(journal, ElementsAre("0 64x48 -> 32x24 0", "1 32x24 -> 32x24 0"));
  EXPECT_TRUE(log.Contains("blurRadius nan is not a finite number; 0 is used"));
}

struct LevelCase {
  int width;
  int height;
  std::vector<std::pair<int, int>> levels;
  std::pair<int, int> final;
};

// The effects' fixture on a screen of a test case's size.
struct ScreenFixture : EffectsTest {
  explicit ScreenFixture(engine::DeviceProfile profile) : EffectsTest(std::move(profile)) {}
  // ::testing::Test leaves TestBody pure virtual; with this empty one the fixture can be created
  // as an ordinary object inside another test.
  void TestBody() override {}
};

class DualKawaseLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(DualKawaseLevels, SizesFollowTheScreenAtConstruction) {
  const LevelCase& c = GetParam();
  ScreenFixture fixture(Screen(c.width, c.height));
  fixture.UseAsset({{{"type", "DualKawaseBlurRenderFeature"},
                     {"settings", {{"iteration", static_cast<int>(c.levels.size())}}}}});
  auto& feature = fixture.Feature<DualKawaseBlurRenderFeature>();
  // Called directly, with no frame rendered: the textures have to exist once the pass is made.
  feature.Create();
  std::vector<std::pair<int, int>> sizes;
  // The sizes are collected from the largest level to the smallest, in the order of the expected
  // list.
  for (const auto& level : feature.pass()->pyramid()) {
    sizes.emplace_back(level.down->width(), level.down->height());
  }
  EXPECT_EQ(sizes, c.levels);
  EXPECT_EQ(feature.pass()->finalRT()->width(), c.final.first);
  EXPECT_EQ(feature.pass()->finalRT()->height(), c.final.second);
}

// Each level halves the one before, rounding down but not below 1. From 5 × 3 comes 2 × 1, then 1
// × 0 raised to 1 × 1, which repeats. The result has the size of the first level.
INSTANTIATE_TEST_SUITE_P(
    Screens, DualKawaseLevels,
    ::testing::Values(
        LevelCase{1080, 1920, {{540, 960}, {270, 480}, {135, 240}, {67, 120}}, {540, 960}},
        LevelCase{5, 3, {{2, 1}, {1, 1}, {1, 1}}, {2, 1}},
        // A 1 × 1 or empty screen still gets textures to blur into.
        LevelCase{1, 1, {{1, 1}}, {1, 1}}, LevelCase{0, 0, {{1, 1}, {1, 1}}, {1, 1}}));

}  // namespace

namespace {

class GaussianTest : public EffectsTest {
 protected:
  GaussianBlurRenderFeature& UseGaussian(const nlohmann::json& settings) {
    UseAsset({{{"type", "GaussianBlurRenderFeature"}, {"settings", settings}}});
    auto& feature = Feature<GaussianBlurRenderFeature>();
    // Must come before the first frame, as the pass is made there with its own copy of the
    // settings.
    feature.settings.shader = NotingMaterial(journal, 3, "_DownSampleValue")->shader();
    return feature;
  }
  std::vector<std::string> journal;
};

TEST_F(GaussianTest, BlitsThroughTwoReducedTargetsIntoASquareResult) {
  MakeCamera("UICamera", TestPicture(64, 48));
  // Two down-sampling steps divide by 4, so 64 × 48 becomes 16 × 12 and the radius of 8 becomes 2.
  // Each iteration is a pair of passes 1 and 2 with the value raised by 1, hence 2 and then 3,
  // which makes 1 + 2 * 2 = 5 blits. The square result takes its side from the width of 64.
  auto& feature = UseGaussian({{"iterations", 2}, {"blurRadius", 8}, {"rtDownSampleNum", 2}});
  pipeline.Render();
  EXPECT_THAT(journal, ElementsAre("0 64x48 -> 16x12 2", "1 16x12 -> 16x12 2", "2 16x12 -> 16x12 2",
                                   "1 16x12 -> 16x12 3", "2 16x12 -> 16x12 3"));
  ASSERT_NE(feature.pass()->finalRT(), nullptr);
  EXPECT_EQ(feature.pass()->finalRT()->width(), 64);
  EXPECT_EQ(feature.pass()->finalRT()->height(), 64);
  EXPECT_EQ(pipeline.temporaries().takenCount(), 0U) << "both working targets are released";
}

TEST_F(GaussianTest, OtherCamerasGetNothingAndSettingsWaitForANewPass) {
  MakeCamera("Main Camera", TestPicture(64, 48));
  auto& feature = UseGaussian({{"iterations", 1}, {"blurRadius", 4}, {"rtDownSampleNum", 1}});
  pipeline.Render();
  EXPECT_TRUE(journal.empty());

  MakeCamera("UICamera", TestPicture(64, 48));
  // The pass was made in the frame above, although no camera used it, so it still holds the radius
  // of 4. One down-sampling step halves that, which gives the 2 in the journal; 40 would give 20,
  // as it does after SetDirty.
  feature.settings.blurRadius = 40;
  pipeline.Render();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "0 64x48 -> 32x24 2") << "the copy made at construction";
  journal.clear();
  pipeline.renderer()->SetDirty();
  pipeline.Render();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "0 64x48 -> 32x24 20");
}

class BokehTest : public EffectsTest {
 protected:
  BokehBlurRenderFeature& UseBokeh(const nlohmann::json& settings) {
    UseAsset({{{"type", "BokehBlurRenderFeature"}, {"settings", settings}}});
    auto& feature = Feature<BokehBlurRenderFeature>();
    feature.settings.shader = NotingMaterial(journal, 1, "_TintColor")->shader();
    return feature;
  }
  std::vector<std::string> journal;
};

TEST_F(BokehTest, BlursGameCamerasIntoASquareWithTheGoldenRotation) {
  MakeCamera("UICamera", TestPicture(64, 48));
  auto& feature = UseBokeh({{"rtDownScaling", 4}, {"iteration", 12}, {"blurRadius", 3}});
  pipeline.Render();
  EXPECT_TRUE(journal.empty()) << "not the interface camera";

  MakeCamera("Main Camera", TestPicture(64, 48));
  // Comes too late for the pass, which was made in the first frame: _Params must still say 12.
  feature.settings.iteration = 99;
  pipeline.Render();
  // 64 × 48 divided by 4 is 16 × 12. The reduction itself does not go through the noting material,
  // so one entry is all there is for the frame.
  EXPECT_THAT(journal, ElementsAre("0 16x12 -> 64x64 0"));
  const auto& m = *feature.pass()->material();
  // Cosine, sine, minus sine and cosine of the golden angle, about 2.4 radians: a 2 × 2 rotation
  // packed into one vector.
  EXPECT_EQ(m.GetVector("_GoldenRot"),
            (engine::Vector4{-0.7373688F, 0.6754904F, -0.6754904F, -0.7373688F}));
  // Iteration and radius come first, then the size of one pixel in a 64 × 48 picture.
  EXPECT_EQ(m.GetVector("_Params"), (engine::Vector4{12, 3, 1.0F / 64, 1.0F / 48}))
      << "the settings as the pass was made";
  EXPECT_EQ(pipeline.temporaries().takenCount(), 0U);
}

// Settings that content may hold: the effect runs, held to what it supports, and says so.
struct BadSetting {
  const char* type;
  nlohmann::json settings;
  const char* warning;
};

class BadSettings : public ::testing::TestWithParam<BadSetting> {};

TEST_P(BadSettings, AreHeldToWhatTheEffectSupportsWithAWarning) {
  ScreenFixture fixture(Screen(64, 48));
  fixture.MakeCamera("UICamera", TestPicture(64, 48));
  // Both cameras are needed, since the bokeh blur skips the interface camera and the other two
  // effects skip this one.
  fixture.MakeCamera("Main Camera", TestPicture(64, 48));
  fixture.UseAsset({{{"type", GetParam().type}, {"settings", GetParam().settings}}});
  // Without a request the dual Kawase blur would have nothing to do; the other two effects do not
  // depend on it.
  BlurMask::RenewBlur("");
  fixture.pipeline.Render();
  // The second frame meets the same setting again, and the count of 1 below shows that the warning
  // is not repeated.
  fixture.pipeline.Render();
  EXPECT_EQ(fixture.log.Count(engine::LogType::Warning, GetParam().warning), 1)
      << ::testing::PrintToString(fixture.log.messages());
  EXPECT_EQ(fixture.log.Count(engine::LogType::Exception, ""), 0);
  EXPECT_EQ(fixture.pipeline.temporaries().takenCount(), 0U);
}

// The two huge radii fail in different ways: 1e30 fits a float and is out of range, while 1e300 is
// beyond the largest float, about 3.4e38, and arrives as infinity. An iteration of 1e9 is a whole
// number though written as a floating-point one, so it passes the type check and is held to the
// range.
INSTANTIATE_TEST_SUITE_P(
    Content, BadSettings,
    ::testing::Values(
        BadSetting{"DualKawaseBlurRenderFeature", {{"iteration", 0}}, "iteration 0 is outside 1"},
        BadSetting{"DualKawaseBlurRenderFeature", {{"iteration", -3}}, "iteration -3 is outside"},
        BadSetting{"DualKawaseBlurRenderFeature", {{"iteration", 1e9}}, "iteration 1000000000"},
        BadSetting{
            "DualKawaseBlurRenderFeature", {{"blurRadius", 1e30}}, "blurRadius 1e+30 is outside"},
        BadSetting{"DualKawaseBlurRenderFeature", {{"blurRadius", -2}}, "blurRadius -2 is outside"},
        BadSetting{"GaussianBlurRenderFeature", {{"iterations", -1}}, "iterations -1 is outside"},
        BadSetting{"GaussianBlurRenderFeature", {{"rtDownSampleNum", 40}}, "rtDownSampleNum 40"},
        BadSetting{
            "GaussianBlurRenderFeature", {{"blurRadius", 1e300}}, "blurRadius inf is not a finite"},
        BadSetting{
            "BokehBlurRenderFeature", {{"iteration", 1e9}}, "iteration 1000000000 is outside"},
        BadSetting{
            "BokehBlurRenderFeature", {{"rtDownScaling", 0}}, "rtDownScaling 0 is outside"}));

// A value of the wrong type costs the whole feature, unlike one out of range, which is replaced.
// Of the four entries the second alone is well formed, because a radius may be a fraction; a
// quoted number, an iteration count of 1.5 and a colour with two components are refused, and one
// feature is left.
TEST(EffectSettings, AFieldOfTheWrongTypeLeavesTheFeatureOut) {
  ScreenFixture fixture(Screen(8, 8));
  fixture.UseAsset(
      {{{"type", "DualKawaseBlurRenderFeature"}, {"settings", {{"iteration", "4"}}}},
       {{"type", "GaussianBlurRenderFeature"}, {"settings", {{"blurRadius", 2.5}}}},
       {{"type", "GaussianBlurRenderFeature"}, {"settings", {{"iterations", 1.5}}}},
       {{"type", "DualKawaseBlurRenderFeature"}, {"settings", {{"tintColor", {1, 1}}}}}});
  ASSERT_EQ(fixture.pipeline.renderer()->rendererFeatures().size(), 1U);
  EXPECT_TRUE(fixture.log.Contains("\"iteration\" is not a number"));
  EXPECT_TRUE(fixture.log.Contains("\"iterations\" is not a whole number"));
  EXPECT_TRUE(fixture.log.Contains("\"tintColor\" is not a colour"));
}

}  // namespace
