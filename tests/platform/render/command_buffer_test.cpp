/*
 * Records commands into buffers, runs them through a render context and checks the textures,
 * globals and journal they leave behind. Recording has no effect by itself: names, targets and
 * errors are resolved when the context executes the buffer, while material values are those of the
 * moment of recording. The fixture's shader passes stand in for real effects, logging source,
 * target and value so that order can be compared as text. Two tests at the end cover the buffer
 * pool and material copies without a context.
 */
#include "platform/render/command_buffer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixtures.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/shader.hpp"
#include "platform/render/texture_sampling.hpp"
#include "support/log_capture.hpp"

namespace {

using engine::CommandBuffer;
using engine::Material;
using engine::RenderTexture;
using ::testing::ElementsAre;

// A context over a pool and a compositor, and a shader whose passes write what they saw into
// a journal and fill the target with the material's "_Value" in red.
class CommandBufferTest : public ::testing::Test {
 protected:
  // The passes capture the fixture by pointer and write to its journal, so they may only run while
  // the fixture lives. The index is captured by value, since the loop variable is gone by the time
  // a pass runs.
  CommandBufferTest() {
    std::vector<engine::ShaderPass> passes;
    for (int index = 0; index < 2; ++index) {
      passes.emplace_back([this, index](const engine::PassInput& input) {
        // An entry reads like "pass0 a->b 1": pass, source name or "-" when there is none, target
        // name, and the value cut to an integer. Tests compare these strings literally.
        journal.push_back("pass" + std::to_string(index) + " " +
                          (input.source != nullptr ? input.source->name() : "-") + "->" +
                          input.target.name() + " " +
                          std::to_string(static_cast<int>(input.material.GetFloat("_Value"))));
        // The flags here are colour, then depth. ClearRenderTarget on a command buffer takes them
        // the other way round, depth first.
        input.target.Clear(true, false, {input.material.GetFloat("_Value") / 10.0F, 0, 0, 1});
      });
    }
    material = Material::Create(engine::Shader::Create("Test/Journal", std::move(passes)), "m");
  }

  // Makes a square texture in the default format; the name is what shows up in the journal.
  std::shared_ptr<RenderTexture> Named(const std::string& name, int size = 4) {
    return RenderTexture::Create({size, size}, name);
  }

  std::vector<std::string> journal;
  std::shared_ptr<Material> material;
  engine::RenderTexturePool pool;
  engine::CanvasCompositor compositor;
  // Built from the pool and the compositor, so it must stay declared after both: members are
  // initialised in declaration order and destroyed in reverse.
  engine::ScriptableRenderContext context{pool, compositor};
};

// The material changes from 1 to 7 between the first and second blit, and all three run
// afterwards. The journal still shows 1 for the first, so each blit carries the values it was
// recorded with.
TEST_F(CommandBufferTest, ExecutesInRecordedOrderWithTheValuesOfRecordingTime) {
  auto a = Named("a");
  auto b = Named("b");
  auto c = Named("c");
  CommandBuffer cmd("Test");
  material->SetFloat("_Value", 1);
  cmd.Blit(a, b, material, 0);
  material->SetFloat("_Value", 7);
  cmd.Blit(b, c, material, 1);
  cmd.Blit(c, a, material, 0);
  EXPECT_TRUE(journal.empty()) << "recording draws nothing";
  context.ExecuteCommandBuffer(cmd);
  EXPECT_THAT(journal, ElementsAre("pass0 a->b 1", "pass1 b->c 7", "pass0 c->a 7"));
  // Only the first blit writes b, with red 1/10, which is stored as about 26. Had the value been
  // read at execution, it would be 7/10, about 179.
  EXPECT_NEAR(render_testing::PixelAt(*b, 0, 0).r, 26, 1);
}

// Green travels from source through the temporary to the camera, then source is cleared to blue
// and copied again. Each texture's final colour therefore tells whether the steps ran in order.
TEST_F(CommandBufferTest, TemporariesGlobalsTargetsAndCopiesResolveAsRecorded) {
  auto source = Named("source", 2);
  source->Clear(true, true, {0, 1, 0, 1});
  auto camera = Named("camera");
  // CameraTarget resolves to the texture given here, so this must come before the buffer is
  // executed.
  context.BeginCamera(camera);
  CommandBuffer cmd("Test");
  cmd.GetTemporaryRT("_Temp", {4, 4});
  cmd.CopyTexture(source, "_Temp");
  cmd.SetGlobalTexture("_Blurred", "_Temp");
  cmd.Blit("_Temp", engine::RenderTargetIdentifier::CameraTarget());
  cmd.ReleaseTemporaryRT("_Temp");
  cmd.SetRenderTarget(source);
  cmd.ClearRenderTarget(true, true, {0, 0, 1, 1});
  auto copy = Named("copy", 2);
  // CurrentActive is looked up at execution, when the active target is source, already cleared to
  // blue.
  cmd.CopyTexture(engine::RenderTargetIdentifier::CurrentActive(), copy);
  context.ExecuteCommandBuffer(cmd);
  EXPECT_EQ(render_testing::PixelAt(*copy, 1, 1), (engine::Color32{0, 0, 255, 255}));

  // Source is 2x2 and the temporary 4x4, so green in the far corner shows that the whole-texture
  // copy filled the larger one.
  EXPECT_EQ(render_testing::PixelAt(*camera, 3, 3), (engine::Color32{0, 255, 0, 255}));
  EXPECT_EQ(render_testing::PixelAt(*source, 0, 0), (engine::Color32{0, 0, 255, 255}));
  // The global keeps pointing at the texture after its release. The pool meanwhile counts it as
  // free and none as taken, so a later temporary may reuse what the global still refers to.
  const auto global = context.GetGlobalTexture("_Blurred");
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->name(), "_Temp");
  EXPECT_EQ(pool.takenCount(), 0U);
  EXPECT_EQ(pool.freeCount(), 1U);
}

TEST_F(CommandBufferTest, CopiesARegionTexelForTexelClippedToBothTextures) {
  auto source = RenderTexture::Create(
      {4, 4, engine::RenderTextureFormat::Depth, 16, engine::FilterMode::Point}, "source");
  // Each texel gets its own value, from 0 to 15/16. Sixteenths are exact in a float, so equality
  // holds, and none equals 1, the cleared depth that marks an untouched texel.
  for (std::size_t i = 0; i < source->depth().size(); ++i) {
    source->depth()[i] = static_cast<float>(i) / 16;
  }
  auto target = RenderTexture::Create(
      {3, 2, engine::RenderTextureFormat::Depth, 16, engine::FilterMode::Point}, "target");
  target->Clear(false, true, {});
  CommandBuffer cmd("Test");
  // From (1, 1), as far as it goes, to (-1, 0): one column falls off the left.
  cmd.CopyTexture(source, 1, 1, 100, 100, target, -1, 0);
  context.ExecuteCommandBuffer(cmd);
  const auto at = [&](int x, int y) {
    return source->depth()[static_cast<std::size_t>(y * 4 + x)];
  };
  EXPECT_EQ(target->depth()[0], at(2, 1));
  EXPECT_EQ(target->depth()[1], at(3, 1));
  EXPECT_EQ(target->depth()[2], 1) << "past the source's edge nothing is copied";
  EXPECT_EQ(target->depth()[3], at(2, 2));

  // A depth texture cannot be copied into a colour one. Recording accepts the command; the error
  // comes on execution.
  CommandBuffer mismatch("Test");
  mismatch.CopyTexture(source, 0, 0, 1, 1, Named("colour"), 0, 0);
  EXPECT_THROW(context.ExecuteCommandBuffer(mismatch), std::runtime_error);
}

// Globals and keywords live in the context, not in the buffer, so the second buffer changes only
// what it names: _ALSO stays on although only the first buffer mentions it.
TEST_F(CommandBufferTest, GlobalValuesAndKeywordsHoldUntilSetAgain) {
  CommandBuffer cmd("Test");
  cmd.SetGlobalVector("_V", {1, 2, 3, 4});
  cmd.SetGlobalMatrixArray("_M", {engine::Matrix4x4::Identity()});
  cmd.EnableShaderKeyword("_ON");
  cmd.SetKeyword("_ALSO", true);
  cmd.SetKeyword("_NEVER", false);
  EXPECT_FALSE(context.IsShaderKeywordEnabled("_ON")) << "recording sets nothing";
  context.ExecuteCommandBuffer(cmd);
  EXPECT_EQ(context.GetGlobalVector("_V"), (engine::Vector4{1, 2, 3, 4}));
  EXPECT_EQ(context.GetGlobalMatrixArray("_M"),
            std::vector<engine::Matrix4x4>{engine::Matrix4x4::Identity()});
  EXPECT_TRUE(context.IsShaderKeywordEnabled("_ON"));
  EXPECT_TRUE(context.IsShaderKeywordEnabled("_ALSO"));
  EXPECT_FALSE(context.IsShaderKeywordEnabled("_NEVER"));
  // Asked as another kind, or never set: the empty value.
  EXPECT_TRUE(context.GetGlobalMatrixArray("_V").empty());
  EXPECT_EQ(context.GetGlobalVector("_Unset"), (engine::Vector4{}));

  CommandBuffer next("Test");
  next.DisableShaderKeyword("_ON");
  next.SetGlobalVector("_V", {7, 0, 0, 0});
  context.ExecuteCommandBuffer(next);
  EXPECT_FALSE(context.IsShaderKeywordEnabled("_ON"));
  EXPECT_TRUE(context.IsShaderKeywordEnabled("_ALSO"));
  EXPECT_EQ(context.GetGlobalVector("_V"), (engine::Vector4{7, 0, 0, 0}));
}

// The quad covers columns 0 and 1 of a 4-pixel target, so (1, 1) takes the magenta texel and (3,
// 1) keeps the black of the clear.
TEST_F(CommandBufferTest, DrawsAMeshIntoTheActiveTargetWithTheMaterialsTexture) {
  auto target = Named("target");
  target->Clear(true, true, {0, 0, 0, 1});
  auto picture = std::make_shared<engine::Texture2D>(1, 1);
  picture->SetPixel(0, 0, {255, 0, 255, 255});
  material->SetTexture("_MainTex", std::shared_ptr<const engine::Texture2D>(picture));
  CommandBuffer cmd("Test");
  cmd.SetRenderTarget(target);
  cmd.DrawMesh(std::make_shared<engine::Mesh>(render_testing::Quad({0, 0, 2, 4})), material);
  context.ExecuteCommandBuffer(cmd);
  EXPECT_EQ(render_testing::PixelAt(*target, 1, 1), (engine::Color32{255, 0, 255, 255}));
  EXPECT_EQ(render_testing::PixelAt(*target, 3, 1), (engine::Color32{0, 0, 0, 255}));
}

TEST_F(CommandBufferTest, ABadCommandStopsTheListAfterWhatCameBefore) {
  // Each case records one command that cannot be resolved: a name nobody bound, pass 5 of a shader
  // with two, a material made without a shader, and the camera target with no camera begun.
  const struct {
    const char* what;
    std::function<void(CommandBuffer&, const std::shared_ptr<RenderTexture>&)> record;
  } cases[] = {{"unbound name", [](CommandBuffer& cmd, const auto& t) { cmd.Blit("_Nothing", t); }},
               {"missing pass", [this](CommandBuffer& cmd,
                                       const auto& t) { cmd.Blit(t, Named("x"), material, 5); }},
               {"no shader", [](CommandBuffer& cmd,
                                const auto& t) { cmd.Blit(t, t, Material::Create("plain"), 0); }},
               {"no camera", [](CommandBuffer& cmd, const auto& t) {
                  cmd.Blit(t, engine::RenderTargetIdentifier::CameraTarget());
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Named("t");
    CommandBuffer cmd("Test");
    cmd.SetRenderTarget(target);
    // Red is recorded before the bad command and blue after it, so a red pixel proves both that
    // earlier work is kept and that nothing later runs. The context is shared by the cases, so it
    // must also accept a new list after a failure.
    cmd.ClearRenderTarget(false, true, {1, 0, 0, 1});
    c.record(cmd, target);
    cmd.ClearRenderTarget(false, true, {0, 0, 1, 1});
    EXPECT_THROW(context.ExecuteCommandBuffer(cmd), std::runtime_error);
    EXPECT_EQ(render_testing::PixelAt(*target, 0, 0), (engine::Color32{255, 0, 0, 255}));
  }
}

// A released buffer comes back as the same object, with its commands dropped and its name
// replaced. Were the double release counted twice, the last Get would hand out the buffer that
// second still holds.
TEST(CommandBufferPool, HandsOutEmptyNamedBuffersAndReusesReleasedOnes) {
  engine::CommandBufferPool pool;
  auto first = pool.Get("DualKawaseBlurBuffer");
  first->ClearRenderTarget(true, true, {});
  pool.Release(first);
  pool.Release(first);  // twice is once
  EXPECT_EQ(pool.freeCount(), 1U);
  auto second = pool.Get("BloomBuffer");
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->name(), "BloomBuffer");
  EXPECT_TRUE(second->commands().empty());
  EXPECT_NE(pool.Get("Other"), second);
}

TEST(Material, PropertiesKeywordsAndCopiesAreIndependent) {
  auto original = Material::Create("Blur");
  original->SetFloat("_Offset", 5);
  original->SetVector("_StartPos", {0.5F, 0.5F, 0, 0});
  original->SetColor("_TintColor", {1, 0, 0, 1});
  original->EnableKeyword("_MAIN_LIGHT_SHADOWS");
  // Copies values and keywords as they are now. Later changes to the copy must not reach the
  // original, while _StartPos and _TintColor, set only on the original, are readable from both.
  auto copy = Material::Create(*original);
  copy->SetFloat("_Offset", 9);
  copy->DisableKeyword("_MAIN_LIGHT_SHADOWS");
  EXPECT_EQ(original->GetFloat("_Offset"), 5);
  EXPECT_EQ(copy->GetFloat("_Offset"), 9);
  EXPECT_EQ(copy->GetVector("_StartPos"), (engine::Vector4{0.5F, 0.5F, 0, 0}));
  EXPECT_EQ(copy->GetColor("_TintColor"), (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(original->IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
  EXPECT_FALSE(copy->IsKeywordEnabled("_MAIN_LIGHT_SHADOWS"));
  // Unset values read as an unset shader input does.
  EXPECT_EQ(copy->GetFloat("_Missing"), 0);
  // A missing colour reads as opaque white and a missing float as 0, so only HasProperty can tell
  // an unset value from one set to its default.
  EXPECT_EQ(copy->GetColor("_Missing"), (engine::Color{1, 1, 1, 1}));
  EXPECT_FALSE(copy->HasProperty("_Missing"));
  EXPECT_TRUE(copy->HasProperty("_TintColor"));
}

}  // namespace
