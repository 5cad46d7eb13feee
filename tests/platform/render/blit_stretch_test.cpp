#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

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
// target pixel's centre and storing it gives, to within one step. The stretch blends in fixed
// point (15-bit weights, seven bits below the step), off the exact blend by less than a 64th of
// a step, so it may round the other way only where the exact value lies that close to halfway
// between two steps; the sampler's floats round such ties either way too.
TEST(BlitStretch, MatchesSamplingEveryTexel) {
  struct Case {
    int fromWidth, fromHeight, toWidth, toHeight;
  };
  for (const Case& c : {Case{37, 53, 37, 29}, Case{37, 53, 91, 120}, Case{64, 64, 17, 5},
                        Case{1, 9, 12, 3}, Case{30, 1, 7, 11}, Case{37, 53, 91, 53},
                        Case{40, 30, 80, 60}, Case{80, 60, 40, 30}, Case{45, 192, 45, 108}}) {
    SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " -> " +
                 std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
    const auto source = Noise(c.fromWidth, c.fromHeight, 99U);
    auto target = engine::RenderTexture::Create({c.toWidth, c.toHeight});
    engine::BlitCopy(*source, *target);
    auto expected = engine::RenderTexture::Create({c.toWidth, c.toHeight});
    for (int y = 0; y < c.toHeight; ++y) {
      for (int x = 0; x < c.toWidth; ++x) {
        const engine::Color sample = engine::SampleTexture(
            *source, (static_cast<float>(x) + 0.5F) / static_cast<float>(c.toWidth),
            (static_cast<float>(y) + 0.5F) / static_cast<float>(c.toHeight));
        engine::StoreTexel(*expected, x, y, sample);
        const std::size_t i = static_cast<std::size_t>(y * c.toWidth + x);
        const engine::Color32 got = target->pixels()[i];
        const engine::Color32 want = expected->pixels()[i];
        const std::array<std::pair<int, int>, 4> bytes{
            {{got.r, want.r}, {got.g, want.g}, {got.b, want.b}, {got.a, want.a}}};
        const std::array<float, 4> exact{sample.r, sample.g, sample.b, sample.a};
        for (std::size_t channel = 0; channel < bytes.size(); ++channel) {
          const auto [have, should] = bytes[channel];
          if (have == should) continue;
          const float steps = exact[channel] * 255.0F;
          ASSERT_EQ(std::abs(have - should), 1) << "texel " << i << " channel " << channel;
          ASSERT_LT(std::abs(steps - std::floor(steps) - 0.5F), 1.0F / 32.0F)
              << "texel " << i << " channel " << channel << " exact " << steps;
        }
      }
    }
  }
}

// Where the stretch keeps one axis, every pixel along the other one is copied or blended from
// the pixels the sampler picks, never mixed across the kept axis.
TEST(BlitStretch, AnAxisOfEqualSizeIsCopied) {
  struct Case {
    int fromWidth, fromHeight, toWidth, toHeight;
  };
  for (const Case& c : {Case{37, 1, 37, 40}, Case{1, 41, 23, 41}, Case{64, 1, 64, 3}}) {
    SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " -> " +
                 std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
    const auto source = Noise(c.fromWidth, c.fromHeight, 7U);
    auto target = engine::RenderTexture::Create({c.toWidth, c.toHeight});
    engine::BlitCopy(*source, *target);
    for (int y = 0; y < c.toHeight; ++y) {
      for (int x = 0; x < c.toWidth; ++x) {
        const int sx = c.fromWidth == 1 ? 0 : x;
        const int sy = c.fromHeight == 1 ? 0 : y;
        ASSERT_EQ(target->pixels()[static_cast<std::size_t>(y * c.toWidth + x)],
                  source->pixels()[static_cast<std::size_t>(sy * c.fromWidth + sx)])
            << x << ", " << y;
      }
    }
  }
}

}  // namespace
