#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/render_texture.hpp"
#include "platform/render/texture_sampling.hpp"

namespace {

std::shared_ptr<engine::RenderTexture> Noise(int width, int height, std::uint32_t seed) {
  auto texture = engine::RenderTexture::Create({width, height});
  for (auto& p : texture->pixels()) {
    seed = seed * 1664525U + 1013904223U;
    const auto alpha = static_cast<std::uint8_t>(seed >> 24U);
    // Premultiplied: no colour above its alpha.
    const auto channel = [alpha](std::uint32_t bits) {
      return static_cast<std::uint8_t>(alpha == 0 ? 0 : (bits & 0xFFU) % (alpha + 1U));
    };
    p = {channel(seed), channel(seed >> 8U), channel(seed >> 16U), alpha};
  }
  return texture;
}

// A stretch between 8-bit textures gives, texel for texel, what sampling the source at each
// target pixel's centre and storing it gives.
TEST(BlitStretch, MatchesSamplingEveryTexel) {
  struct Case {
    int fromWidth, fromHeight, toWidth, toHeight;
  };
  for (const Case& c : {Case{37, 53, 37, 29}, Case{37, 53, 91, 120}, Case{64, 64, 17, 5},
                        Case{1, 9, 12, 3}, Case{30, 1, 7, 11}}) {
    SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " -> " +
                 std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
    const auto source = Noise(c.fromWidth, c.fromHeight, 99U);
    auto target = engine::RenderTexture::Create({c.toWidth, c.toHeight});
    engine::BlitCopy(*source, *target);
    auto expected = engine::RenderTexture::Create({c.toWidth, c.toHeight});
    for (int y = 0; y < c.toHeight; ++y) {
      for (int x = 0; x < c.toWidth; ++x) {
        engine::StoreTexel(
            *expected, x, y,
            engine::SampleTexture(*source,
                                  (static_cast<float>(x) + 0.5F) / static_cast<float>(c.toWidth),
                                  (static_cast<float>(y) + 0.5F) / static_cast<float>(c.toHeight)));
      }
    }
    for (std::size_t i = 0; i < target->pixels().size(); ++i) {
      ASSERT_EQ(target->pixels()[i], expected->pixels()[i]) << "texel " << i;
    }
  }
}

}  // namespace
