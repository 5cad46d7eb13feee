/*
 * Checks the pool that lends out temporary render textures and the limits and colour handling of
 * the textures themselves. The pool hands a released texture to a later request with an equal
 * descriptor, and EndFrame drives both its report of textures not returned and the freeing of idle
 * ones. Creation refuses bad sizes with a log line and an exception, and keeps a running total of
 * bytes.
 */
#include "platform/render/render_texture_pool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace {

using engine::RenderTexture;
using engine::RenderTextureDescriptor;
using engine::RenderTextureError;
using engine::RenderTextureFormat;
using ::testing::HasSubstr;

TEST(RenderTexturePool, AReleasedTextureServesTheNextRequestOfItsDescriptorOnly) {
  engine::RenderTexturePool pool;
  const RenderTextureDescriptor half{540, 960};
  // Keeping this pointer after the release keeps the texture alive, so the comparisons below
  // cannot be fooled by a reused address.
  auto first = pool.GetTemporary(half, "_BlurHorizontal");
  pool.ReleaseTemporary(first);
  // Each entry departs from the first descriptor in one respect, the first of them merely by
  // swapping the sides.
  const RenderTextureDescriptor others[] = {
      {960, 540},
      {540, 960, RenderTextureFormat::ARGBFloat},
      {540, 960, RenderTextureFormat::ARGB32, 24},
      {540, 960, RenderTextureFormat::ARGB32, 0, engine::FilterMode::Point}};
  for (const auto& other : others) {
    auto texture = pool.GetTemporary(other);
    EXPECT_NE(texture, first);
    pool.ReleaseTemporary(texture);
  }
  auto again = pool.GetTemporary(half, "_BlurVertical");
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->name(), "_BlurVertical");
  // Taken twice at once: two textures.
  auto second = pool.GetTemporary(half);
  EXPECT_NE(second, again);
}

TEST(RenderTexturePool, ReportsATextureStillTakenWhenTheFrameEndsOnce) {
  testing_support::LogCapture log;
  engine::RenderTexturePool pool;
  auto kept = pool.GetTemporary({64, 32}, "_Bloom_BrightRT");
  auto returned = pool.GetTemporary({64, 32}, "_Bloom_FinalRT");
  pool.ReleaseTemporary(returned);
  pool.EndFrame(7);
  // The texture is still taken, but a second report would break the single expected message.
  pool.EndFrame(8);
  EXPECT_THAT(log.messages(),
              ::testing::ElementsAre(HasSubstr(
                  "temporary render texture \"_Bloom_BrightRT\" (64 x 32 ARGB32) is still taken "
                  "at the end of frame 7")));
}

TEST(RenderTexturePool, FreesTexturesNobodyAskedForInAWhile) {
  engine::RenderTexturePool pool;
  // Sets the pool's frame to 1 before the texture comes back. It is kept while kIdleFrames have
  // passed and freed one frame later.
  pool.EndFrame(1);
  pool.ReleaseTemporary(pool.GetTemporary({8, 8}));
  pool.EndFrame(1 + engine::RenderTexturePool::kIdleFrames);
  EXPECT_EQ(pool.freeCount(), 1U);
  pool.EndFrame(2 + engine::RenderTexturePool::kIdleFrames);
  EXPECT_EQ(pool.freeCount(), 0U);
}

TEST(RenderTexture, RefusesSizesOutsideTheLimitsWithALogLine) {
  testing_support::LogCapture log;
  const struct {
    RenderTextureDescriptor descriptor;
    const char* why;
  } cases[] = {
      {{8193, 16}, "each side must be 1 ... 8192"},
      {{16, 0}, "each side must be 1 ... 8192"},
      {{-5, 16}, "each side must be 1 ... 8192"},
      // 20 bytes a pixel: 1.25 GiB, refused before anything is allocated.
      {{8192, 8192, RenderTextureFormat::ARGBFloat, 24}, "over the limit of 1024 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Without this, the lines of earlier cases would be counted again, as three cases share one
    // message.
    log.Clear();
    EXPECT_THROW(RenderTexture::Create(c.descriptor, "request"), RenderTextureError);
    EXPECT_EQ(log.Count(engine::LogType::Error, c.why), 1);
  }
}

TEST(RenderTexture, RefusesATextureThatWouldTakeTheTotalPastTheBudget) {
  testing_support::LogCapture log;
  // The total spans all textures in the process, so the test compares with this value and not with
  // zero.
  const auto before = RenderTexture::TotalBytes();
  {
    auto held = RenderTexture::Create({4096, 4096}, "held");  // 64 MiB
    EXPECT_EQ(RenderTexture::TotalBytes(), before + held->byteSize());
    // 1 GiB alone fits; with what is held it does not.
    EXPECT_THROW(RenderTexture::Create({8192, 8192, RenderTextureFormat::ARGBFloat}, "big"),
                 RenderTextureError);
    EXPECT_EQ(log.Count(engine::LogType::Error, "RenderTexture: refused 8192 x 8192 \"big\""), 1);
  }
  // Leaving the block frees the held texture, and the refused one must have added nothing.
  EXPECT_EQ(RenderTexture::TotalBytes(), before);
}

TEST(RenderTexture, ReadsBackStraightColourFromPremultipliedPixels) {
  auto texture = RenderTexture::Create({2, 1});
  // Colour is stored multiplied by alpha: 1 x 0.5 gives 128 and 0.5 x 0.5 gives 64. Reading back
  // divides again, 64 x 255 / 128 = 127.5, hence the tolerance of 1 for green.
  texture->Clear(true, true, {1, 0.5F, 0, 0.5F});
  EXPECT_EQ(texture->pixels()[0], (engine::Color32{128, 64, 0, 128}));
  const auto image = texture->ToTexture2D();
  const engine::Color32 straight = image->GetPixel(1, 0);
  EXPECT_EQ(straight.r, 255);
  EXPECT_NEAR(straight.g, 128, 1);
  EXPECT_EQ(straight.a, 128);
}

}  // namespace
