/*
 * Checks the colour side of CopyOpaqueColorFeature: a bake copies the game camera's picture once,
 * later frames start from that copy, and a requested sideways offset moves one frame. Most tests
 * keep the camera's target texture at hand, alter it between renders and compare its pixels with
 * snapshots. Bake, Run and the offset are static requests that take effect on the picture at the
 * next render of a game camera, so each test makes its request first and renders afterwards. The
 * last test instead sets up the shadow copy pass directly, to check its size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/render/rendering_data.hpp"
#include "platform/render/scriptable_renderer.hpp"
#include "render/copy_opaque_color_feature.hpp"

namespace {

using effects_testing::EffectsTest;
using effects_testing::TestPicture;

// A snapshot by value; the texture itself is drawn into again by later renders.
std::vector<engine::Color32> PixelsOf(const engine::RenderTexture& texture) {
  return {texture.pixels().begin(), texture.pixels().end()};
}

// The feature's mode, frame count, offset and callbacks are static and outlive any one pipeline,
// so they are reset before and after each test.
class CopyOpaqueTest : public EffectsTest {
 protected:
  CopyOpaqueTest() {
    Reset();
    UseAsset({{{"type", "CopyOpaqueColorFeature"}}});
  }
  ~CopyOpaqueTest() override { Reset(); }
  static void Reset() {
    CopyOpaqueColorFeature::BakeMode = false;
    CopyOpaqueColorFeature::BakeFrame = 0;
    CopyOpaqueColorFeature::OffsetFlag = false;
    CopyOpaqueColorFeature::OffsetX = 0;
    CopyOpaqueColorFeature::OnBakeModeBegin.clear();
    CopyOpaqueColorFeature::OnRuntimeBegin.clear();
  }
  CopyOpaqueColorFeature& Copy() { return Feature<CopyOpaqueColorFeature>(); }
};

TEST_F(CopyOpaqueTest, ABakeCopiesOnceAndLaterFramesRestoreTheCopy) {
  const auto picture = TestPicture(64, 48);
  const auto baked = PixelsOf(*picture);
  MakeCamera("Main Camera", picture);
  int begun = 0;
  CopyOpaqueColorFeature::OnBakeModeBegin.push_back([&begun] { ++begun; });
  CopyOpaqueColorFeature::Bake();
  CopyOpaqueColorFeature::Bake();
  // Bake only makes the request; the copy exists once a frame has been rendered.
  EXPECT_FALSE(CopyOpaqueColorFeature::IsBaked());
  pipeline.Render();
  EXPECT_TRUE(CopyOpaqueColorFeature::IsBaked());
  EXPECT_EQ(CopyOpaqueColorFeature::BakeFrame, 1);
  EXPECT_EQ(begun, 1);
  ASSERT_NE(Copy().copyColorPass()->copy(), nullptr);
  EXPECT_EQ(PixelsOf(*Copy().copyColorPass()->copy()), baked);

  // The scenery changes; the baked frames show the copy, and no second copy is made.
  picture->Clear(true, false, {0, 0, 1, 1});
  // The picture is plain blue before this render and equals the baked one after it, so the copy
  // must have been written back. The unchanged BakeFrame shows that blue was not baked.
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*picture), baked);
  EXPECT_EQ(CopyOpaqueColorFeature::BakeFrame, 1);
  EXPECT_EQ(begun, 1);

  int running = 0;
  CopyOpaqueColorFeature::OnRuntimeBegin.push_back([&running] { ++running; });
  CopyOpaqueColorFeature::Run();
  // The callback runs inside Run itself, before any further render.
  EXPECT_EQ(running, 1);
  // Needed again because the restore above has overwritten the first blue with the copy.
  picture->Clear(true, false, {0, 0, 1, 1});
  const auto live = PixelsOf(*picture);
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*picture), live) << "out of bake mode nothing is restored";
}

TEST_F(CopyOpaqueTest, TheDynamicLayersAreDrawnOverTheRestoredCopy) {
  const auto picture = TestPicture(8, 8);
  MakeCamera("Main Camera", picture);
  // 1 << 6 is 64, the bit of the layer given to the mover below. SetDirty follows so that the
  // renderer takes up the changed mask.
  Copy().LayerMask = 1U << 6;
  pipeline.renderer()->SetDirty();
  CopyOpaqueColorFeature::Bake();
  pipeline.Render();
  // Created only after the bake, so the copy cannot contain it; its red can only come from being
  // drawn over the restored picture.
  auto& mover = engine.CreateGameObject("Mover");
  mover.set_layer(6);
  auto& renderer = mover.AddComponent<engine::MeshRenderer>();
  engine::Mesh quad;
  // Covers pixels 0 to 3 in both directions, so pixel (0, 0) turns red while (7, 7) lies outside
  // and shows the copy.
  quad.vertices = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
  quad.colors = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
  quad.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  quad.triangles = {0, 1, 2, 2, 3, 0};
  renderer.mesh = std::make_shared<engine::Mesh>(quad);
  pipeline.Render();
  EXPECT_EQ(picture->pixels()[0], (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(picture->pixels()[7 * 8 + 7], TestPicture(8, 8)->pixels()[7 * 8 + 7]);
}

// The bake request also stays open: with only this camera rendering, no copy is made and IsBaked
// remains false.
TEST_F(CopyOpaqueTest, TheInterfaceCameraNeitherCopiesNorRestoresNorMoves) {
  const auto ui = TestPicture(64, 48);
  const auto before = PixelsOf(*ui);
  MakeCamera("UICamera", ui);
  CopyOpaqueColorFeature::Bake();
  CopyOpaqueColorFeature::CamearOffsetX(12);
  pipeline.Render();
  EXPECT_FALSE(CopyOpaqueColorFeature::IsBaked());
  EXPECT_TRUE(CopyOpaqueColorFeature::OffsetFlag) << "the offset waits for a game camera";
  EXPECT_EQ(PixelsOf(*ui), before);
  EXPECT_EQ(Copy().copyColorPass()->copy(), nullptr);
}

TEST_F(CopyOpaqueTest, AnOffsetMovesExactlyOneGameCameraFrame) {
  const auto picture = TestPicture(64, 48);
  const auto original = PixelsOf(*picture);
  MakeCamera("Main Camera", picture);
  CopyOpaqueColorFeature::CamearOffsetX(12);
  pipeline.Render();
  EXPECT_FLOAT_EQ(Copy().cameraMovePass()->material()->GetFloat("_OffsetX"), 12);
  // The render uses up the request, which is why the second frame below stays where it is.
  EXPECT_FALSE(CopyOpaqueColorFeature::OffsetFlag);
  // Moved right by 12 pixels: what was at x is now at x + 12.
  for (int y = 0; y < 48; y += 7) {
    // x stops at 50, whose target column, 62, is the last inside the 64. The pixel at (5, 7),
    // index 453, must appear at 465. The 12 columns uncovered on the left are not checked.
    for (int x = 0; x + 12 < 64; x += 5) {
      EXPECT_EQ(picture->pixels()[static_cast<std::size_t>(y * 64 + x + 12)],
                original[static_cast<std::size_t>(y * 64 + x)])
          << x << "," << y;
    }
  }
  const auto moved = PixelsOf(*picture);
  pipeline.Render();
  EXPECT_EQ(PixelsOf(*picture), moved) << "the next frame is not moved again";
}

TEST(CopyOpaqueShadow, TwoCascadesHalveTheCopy) {
  // Only there to supply a pipeline; the empty TestBody lets it be built as a local variable.
  struct Fixture : EffectsTest {
    void TestBody() override {}
  } f;
  for (const auto& [cascades, height] :
       {std::pair{1, 2048}, std::pair{2, 1024}, std::pair{4, 2048}}) {
    // A new pass for each case, so no copy from an earlier size is left over. Nothing is rendered:
    // Setup alone allocates the copy.
    CopyOpaqueShadowPass pass(f.pipeline, engine::RenderPassEvent::AfterRenderingShadows, nullptr);
    engine::RenderingData data;
    data.shadowData.mainLightShadowmapWidth = 2048;
    data.shadowData.mainLightShadowmapHeight = 2048;
    data.shadowData.mainLightShadowCascadesCount = cascades;
    pass.Setup(engine::ScriptableRenderer{}, data);
    ASSERT_NE(pass.copy(), nullptr);
    EXPECT_EQ(pass.copy()->width(), 2048) << cascades;
    EXPECT_EQ(pass.copy()->height(), height) << cascades;
  }
}

}  // namespace
