/*
 * Renders test pictures through the dual Kawase, Gaussian and bokeh blur features and checks what
 * a blur must do to them, without fixing exact pixel values. Each call of the shared helper builds
 * its own screen, camera and pipeline, renders one frame and returns a copy of the result, so two
 * calls can be compared after their pipelines are gone. An empty result means that the feature
 * gave no texture, and the tests assert against that before they look at pixels. The checks cover
 * mean and variance, independence from the thread count, the shape of the response to a small
 * block, and very small screens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects_fixture.hpp"
#include "render/bokeh_blur_render_feature.hpp"
#include "render/dual_kawase_blur_render_feature.hpp"
#include "render/float_image.hpp"
#include "render/gaussian_blur_render_feature.hpp"

namespace {

using effects_testing::EffectsTest;
using effects_testing::Measure;
using effects_testing::Screen;
using effects_testing::TestPicture;

// Lets a plain function own an EffectsTest: the empty TestBody makes the class concrete, so it can
// be a local variable. Only the constructor and destructor run then; the test runner does not call
// SetUp or TearDown on it.
struct ScreenFixture : EffectsTest {
  explicit ScreenFixture(engine::DeviceProfile profile) : EffectsTest(std::move(profile)) {}
  void TestBody() override {}
};

// The result of one blur of `picture` by the named feature on a screen of the picture's size.
std::vector<engine::Color32> Blurred(const std::shared_ptr<engine::RenderTexture>& picture,
                                     const char* type, const nlohmann::json& settings,
                                     std::pair<int, int>* size = nullptr) {
  ScreenFixture fixture(Screen(picture->width(), picture->height()));
  const bool bokeh = std::string(type) == "BokehBlurRenderFeature";
  fixture.MakeCamera(bokeh ? "Main Camera" : "UICamera", picture);
  fixture.UseAsset({{{"type", type}, {"settings", settings}}});
  BlurMask::RenewBlur("");
  fixture.pipeline.Render();
  // The dual Kawase result is read from the static BlurMask::RT; the other two types replace it
  // below with the finalRT of their own pass.
  std::shared_ptr<engine::RenderTexture> result = BlurMask::RT;
  if (std::string(type) == "GaussianBlurRenderFeature") {
    result = fixture.Feature<GaussianBlurRenderFeature>().pass()->finalRT();
  }
  if (bokeh) result = fixture.Feature<BokehBlurRenderFeature>().pass()->finalRT();
  // A missing texture becomes an empty vector and leaves `size` untouched, so callers must check
  // for emptiness before they use either.
  if (!result) return {};
  if (size != nullptr) *size = {result->width(), result->height()};
  // Copied out by value because the fixture, with its pipeline and features, is destroyed on
  // return.
  return {result->pixels().begin(), result->pixels().end()};
}

// Puts copied pixels back into a texture because Measure takes one. `size` must be the size that
// Blurred reported, not the input's, since a result may differ in size; std::copy does not check
// that the pixels fit.
std::shared_ptr<engine::RenderTexture> FromPixels(const std::vector<engine::Color32>& pixels,
                                                  std::pair<int, int> size) {
  auto texture = engine::RenderTexture::Create({size.first, size.second});
  std::copy(pixels.begin(), pixels.end(), texture->pixels().begin());
  return texture;
}

struct BlurCase {
  const char* type;
  nlohmann::json settings;
};

class BlurPictures : public ::testing::TestWithParam<BlurCase> {};

TEST_P(BlurPictures, KeepTheMeanAndLowerTheVariance) {
  const auto picture = TestPicture(96, 96);
  const auto before = Measure(*picture);
  std::pair<int, int> size;
  const auto pixels = Blurred(picture, GetParam().type, GetParam().settings, &size);
  ASSERT_FALSE(pixels.empty());
  const auto after = Measure(*FromPixels(pixels, size));
  for (int c = 0; c < 3; ++c) {
    // The tolerance is relative to the channel's own mean: a mean of 120 may move by 0.6.
    EXPECT_NEAR(after.mean[c], before.mean[c], before.mean[c] * 0.005) << "channel " << c;
    EXPECT_LT(after.variance[c], before.variance[c]) << "channel " << c;
  }
  // The checker (red) and the fine pattern (blue) mostly go; the gradient (green) stays.
  EXPECT_LT(after.variance[0], before.variance[0] * 0.5);
  EXPECT_LT(after.variance[2], before.variance[2] * 0.5);
  EXPECT_NEAR(after.mean[3], 255.0, 0.01) << "an opaque picture stays opaque";
}

// Compares byte for byte, so the way work is split between threads must not influence a single
// pixel. `one` is checked for emptiness because two missing results would also compare equal.
TEST_P(BlurPictures, AreTheSameWithOneThreadAndWithMany) {
  const auto picture = TestPicture(96, 160);
  effects::SetKernelThreads(1);
  const auto one = Blurred(picture, GetParam().type, GetParam().settings);
  effects::SetKernelThreads(5);
  const auto many = Blurred(picture, GetParam().type, GetParam().settings);
  ASSERT_FALSE(one.empty());
  EXPECT_TRUE(one == many);
}

INSTANTIATE_TEST_SUITE_P(
    Features, BlurPictures,
    ::testing::Values(BlurCase{"DualKawaseBlurRenderFeature", nlohmann::json::object()},
                      BlurCase{"DualKawaseBlurRenderFeature",
                               {{"iteration", 2}, {"blurRadius", 1.5}}},
                      BlurCase{"GaussianBlurRenderFeature", nlohmann::json::object()},
                      BlurCase{"GaussianBlurRenderFeature",
                               {{"rtDownSampleNum", 0}, {"iterations", 1}, {"blurRadius", 2}}},
                      BlurCase{"BokehBlurRenderFeature", nlohmann::json::object()}));

// A 3 × 3 white block in the middle of a black square, blurred by the Gaussian at full size.
std::vector<engine::Color32> GaussianResponse(float blurRadius) {
  // An odd side gives a true centre pixel, 20, with 20 pixels on either side, and the block from
  // 19 to 21 lies evenly around it. The symmetry test depends on this.
  constexpr int kSide = 41;
  auto picture = engine::RenderTexture::Create({kSide, kSide});
  picture->Clear(true, false, {0, 0, 0, 1});
  for (int y = 19; y <= 21; ++y) {
    for (int x = 19; x <= 21; ++x)
      picture->pixels()[static_cast<std::size_t>(y * kSide + x)] = {255, 255, 255, 255};
  }
  return Blurred(picture, "GaussianBlurRenderFeature",
                 {{"rtDownSampleNum", 0}, {"iterations", 1}, {"blurRadius", blurRadius}});
}

// Measures the spread as the mean squared distance from the centre, weighted by brightness. The
// unblurred block would give (4 * 1 + 4 * 2) / 9, about 1.33. Each radius must exceed the spread
// of the one before by more than a fifth; the first is compared with 0.
TEST(GaussianResponse, IsSymmetricAndSpreadsWithTheRadius) {
  constexpr int kSide = 41;
  double previousSpread = 0;
  for (const float radius : {0.5F, 1.0F, 2.0F, 3.0F}) {
    const auto pixels = GaussianResponse(radius);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSide * kSide));
    const auto at = [&](int x, int y) {
      return static_cast<int>(pixels[static_cast<std::size_t>(y * kSide + x)].r);
    };
    double total = 0;
    double moment = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int dx = x - 20;
        const int dy = y - 20;
        // 20 - dx is 40 - x, so column 19 is compared with 21 and column 0 with 40, both inside
        // the picture. A difference of 1 is allowed for rounding to 8 bits.
        EXPECT_NEAR(at(x, y), at(20 - dx, y), 1)
            << radius << " mirrored left-right at " << x << "," << y;
        EXPECT_NEAR(at(x, y), at(x, 20 - dy), 1)
            << radius << " mirrored up-down at " << x << "," << y;
        EXPECT_NEAR(at(x, y), at(y, x), 1)
            << radius << " the same along both axes at " << x << "," << y;
        total += at(x, y);
        moment += at(x, y) * (dx * dx + dy * dy);
      }
    }
    // An all-black result would pass every symmetry check and then divide by zero below.
    ASSERT_GT(total, 0);
    const double spread = moment / total;
    EXPECT_GT(spread, previousSpread * 1.2) << "radius " << radius;
    previousSpread = spread;
  }
}

// Uses a radius of 5 on pictures 1 and 2 pixels wide, so samples reach well past the edges.
// Halving a side of 1 in integers gives 0, yet each feature must still return at least one opaque
// pixel.
TEST(BlurPicturesOnTinyScreens, BlurWithoutFailing) {
  for (const int side : {1, 2}) {
    const auto picture = TestPicture(side, side);
    for (const char* type :
         {"DualKawaseBlurRenderFeature", "GaussianBlurRenderFeature", "BokehBlurRenderFeature"}) {
      const auto pixels = Blurred(picture, type, {{"blurRadius", 5}});
      // Must stop the test here, since front() on an empty vector is undefined.
      ASSERT_FALSE(pixels.empty()) << type << " " << side;
      EXPECT_EQ(pixels.front().a, 255) << type << " " << side;
    }
  }
}

}  // namespace
