/*
 * Runs pass 0 of the Hidden/GaussianBlur shader between two textures of equal size and compares
 * the result with its source pixel by pixel. With no scaling involved, a difference can come only
 * from sampling, tinting or rounding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "effects_fixture.hpp"
#include "platform/render/canvas_compositor.hpp"
#include "platform/render/command_buffer.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/scriptable_render_context.hpp"
#include "platform/render/shader.hpp"

namespace {

using effects_testing::EffectsTest;

// Every byte value in every channel, so that any rounding on the way through shows.
std::shared_ptr<engine::RenderTexture> AllBytes() {
  // 16 x 16 gives 256 pixels, so the index runs through each byte value once. The other channels
  // are one-to-one mappings of it: 7 is odd, so multiplying by it modulo 256 repeats nothing.
  auto picture = engine::RenderTexture::Create({16, 16});
  for (std::size_t i = 0; i < picture->pixels().size(); ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    picture->pixels()[i] = {v, static_cast<std::uint8_t>(255 - v),
                            static_cast<std::uint8_t>(v * 7U),
                            static_cast<std::uint8_t>(v ^ 0x5AU)};
  }
  return picture;
}

std::shared_ptr<engine::RenderTexture> DownSample(
    EffectsTest& test, const std::shared_ptr<engine::RenderTexture>& from, engine::Color tint) {
  auto material =
      engine::Material::Create(test.pipeline.shaders().Find("Hidden/GaussianBlur"), "down");
  material->SetColor("_TintColor", tint);
  // Taking the source's descriptor keeps the sizes equal, which both tests depend on.
  auto target = engine::RenderTexture::Create(from->descriptor());
  engine::CanvasCompositor compositor;
  engine::ScriptableRenderContext context(test.pipeline.temporaries(), compositor);
  engine::CommandBuffer commands;
  commands.Blit(from, target, material, 0);
  context.ExecuteCommandBuffer(commands);
  return target;
}

class GaussianDownSample : public EffectsTest {};

TEST_F(GaussianDownSample, AtTheSameSizeWithoutTintKeepsEveryByte) {
  const auto picture = AllBytes();
  // A tint of all ones multiplies by 1, so exact equality can be demanded.
  const auto result = DownSample(*this, picture, {1, 1, 1, 1});
  for (std::size_t i = 0; i < picture->pixels().size(); ++i) {
    ASSERT_EQ(result->pixels()[i], picture->pixels()[i]) << "pixel " << i;
  }
}

TEST_F(GaussianDownSample, AtTheSameSizeAppliesItsTint) {
  const auto picture = AllBytes();
  const auto result = DownSample(*this, picture, {1, 1, 1, 0.5F});
  // Premultiplied: half the alpha halves every channel, rounded to nearest.
  for (std::size_t i = 0; i < picture->pixels().size(); ++i) {
    const engine::Color32 p = picture->pixels()[i];
    const engine::Color32 q = result->pixels()[i];
    for (const auto& [from, to] :
         {std::pair{p.r, q.r}, std::pair{p.g, q.g}, std::pair{p.b, q.b}, std::pair{p.a, q.a}}) {
      // An odd byte such as 255 halves to 127.5, which is 0.5 from both 127 and 128; the extra
      // 0.01 is slack for the comparison.
      ASSERT_NEAR(to, from / 2.0, 0.51) << "pixel " << i;
    }
  }
}

}  // namespace
