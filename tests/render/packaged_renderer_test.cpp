/*
 * Loads the JSON assets from the application folder through the same readers the engine uses and
 * checks that nothing in them is dropped or altered. The renderer test goes on to render a frame
 * with two cameras and a pending blur request.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "effects_fixture.hpp"
#include "platform/render/render_pipeline_asset.hpp"

namespace {

using effects_testing::EffectsTest;

class PackagedRenderer : public EffectsTest {};

// The renderer asset the application ships: every feature in it is read, none left out.
TEST_F(PackagedRenderer, ReadsWithEveryFeature) {
  std::ifstream file(std::string(PILEWISE_APP_FOLDER) + "/ForwardRenderer.json");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  // Parsed a second time on its own, so the expected feature count doesn't come from the reader
  // under test.
  const auto document = nlohmann::json::parse(text.str());
  pipeline.SetRenderer(engine::RendererData::FromJson(text.str(), registry, pipeline.shaders()));
  EXPECT_EQ(pipeline.renderer()->rendererFeatures().size(), document["features"].size());
  EXPECT_FALSE(log.Contains("left out"));
  MakeCamera("UICamera", effects_testing::TestPicture(64, 48));
  MakeCamera("Main Camera", effects_testing::TestPicture(64, 48));
  // The request has to precede Render. The fixture's constructor cleared BlurMask::RT, so a
  // texture found afterwards was made in this test.
  BlurMask::RenewBlur("packaged");
  pipeline.Render();
  EXPECT_NE(BlurMask::RT, nullptr) << "the dual Kawase blur answers a request";
  EXPECT_EQ(log.Count(engine::LogType::Exception, ""), 0);
}

// The pipeline asset it ships: every member in range, shadows on.
TEST_F(PackagedRenderer, ThePipelineAssetReadsAsWritten) {
  std::ifstream file(std::string(PILEWISE_APP_FOLDER) + "/PipelineAsset.json");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  const auto asset = engine::RenderPipelineAsset::FromJson(text.str());
  EXPECT_EQ(log.Count(engine::LogType::Warning, "pipeline asset"), 0);
  EXPECT_TRUE(asset.supportsMainLightShadows);
  // Compared with the file's own value, so changing the resolution in the asset needs no change
  // here.
  EXPECT_EQ(asset.mainLightShadowmapResolution,
            nlohmann::json::parse(text.str())["mainLightShadowmapResolution"].get<int>());
}

}  // namespace
