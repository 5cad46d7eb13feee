/*
 * Checks a cubemap's pixel storage, its limits and its change tracking. Tests write colours with
 * SetPixel and read them back with GetPixel, which shows the effect of the format and of clamping.
 * Apply turns pending writes into a new revision. All live cubemaps share one byte budget, so the
 * last test measures against the amount in use when it starts.
 */
#include "platform/engine/cubemap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using engine::Color;
using engine::Cubemap;
using engine::CubemapFace;
using engine::TextureFormat;

constexpr CubemapFace kFaces[] = {CubemapFace::PositiveX, CubemapFace::NegativeX,
                                  CubemapFace::PositiveY, CubemapFace::NegativeY,
                                  CubemapFace::PositiveZ, CubemapFace::NegativeZ};

TEST(Cubemap, EachFaceKeepsItsOwnPixels) {
  Cubemap cube(3, TextureFormat::RGBA32);
  for (int f = 0; f < 6; ++f) {
    // Red steps by a fifth per face, so two faces that shared storage would read back the same
    // value.
    cube.SetPixel(kFaces[f], 2, 1, Color{static_cast<float>(f) / 5.0F, 0, 1, 1});
  }
  for (int f = 0; f < 6; ++f) {
    // Channels are compared to within 1/255, the step of an 8-bit value.
    EXPECT_NEAR(cube.GetPixel(kFaces[f], 2, 1).r, static_cast<float>(f) / 5.0F, 1.0 / 255);
    // (1, 2) is the written place with x and y exchanged, so this also catches swapped
    // coordinates.
    EXPECT_EQ(cube.GetPixel(kFaces[f], 1, 2), (Color{0, 0, 0, 0})) << "a neighbour stays black";
  }
}

TEST(Cubemap, TheFormatDecidesWhichChannelsAreKept) {
  struct Case {
    TextureFormat format;
    // What a read gives for channels the format does not store: RGB24 returns alpha 1, and Alpha8
    // returns white with the written alpha.
    Color read;
  };
  const Color written{0.2F, 0.4F, 0.6F, 0.8F};
  const Case cases[] = {
      {TextureFormat::RGBA32, written},
      {TextureFormat::RGB24, {0.2F, 0.4F, 0.6F, 1}},
      {TextureFormat::Alpha8, {1, 1, 1, 0.8F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    Cubemap cube(1, c.format);
    cube.SetPixel(CubemapFace::PositiveZ, 0, 0, written);
    const Color read = cube.GetPixel(CubemapFace::PositiveZ, 0, 0);
    EXPECT_NEAR(read.r, c.read.r, 1.0 / 255);
    EXPECT_NEAR(read.g, c.read.g, 1.0 / 255);
    EXPECT_NEAR(read.b, c.read.b, 1.0 / 255);
    EXPECT_NEAR(read.a, c.read.a, 1.0 / 255);
  }
}

TEST(Cubemap, ComponentsAreClampedAndPlacesOutsideRefused) {
  Cubemap cube(2, TextureFormat::RGBA32);
  // Too large becomes 1, negative becomes 0, and NaN, which ordinary comparisons would let
  // through, also becomes 0.
  cube.SetPixel(CubemapFace::NegativeX, 0, 0, Color{2, -1, std::nanf(""), 0.5F});
  EXPECT_EQ(cube.GetPixel(CubemapFace::NegativeX, 0, 0).r, 1.0F);
  EXPECT_EQ(cube.GetPixel(CubemapFace::NegativeX, 0, 0).g, 0.0F);
  EXPECT_EQ(cube.GetPixel(CubemapFace::NegativeX, 0, 0).b, 0.0F);
  for (const auto& [x, y] :
       {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    EXPECT_THROW(cube.GetPixel(CubemapFace::PositiveY, x, y), std::out_of_range);
    EXPECT_THROW(cube.SetPixel(CubemapFace::PositiveY, x, y, {}), std::out_of_range);
  }
  // 6 is one past the last of the six faces and is refused like a pixel outside the face.
  EXPECT_THROW(cube.GetPixel(static_cast<CubemapFace>(6), 0, 0), std::out_of_range);
  EXPECT_THROW(Cubemap(0, TextureFormat::RGBA32), std::invalid_argument);
  EXPECT_THROW(Cubemap(Cubemap::kMaxSize + 1, TextureFormat::RGBA32), std::invalid_argument);
}

TEST(Cubemap, ApplyPublishesOnlyWhenSomethingChanged) {
  Cubemap cube(1, TextureFormat::RGBA32);
  cube.Apply();
  EXPECT_EQ(cube.revision(), 0U);
  cube.SetPixel(CubemapFace::PositiveX, 0, 0, {1, 1, 1, 1});
  cube.SetPixel(CubemapFace::NegativeX, 0, 0, {1, 1, 1, 1});
  EXPECT_TRUE(cube.hasPendingChanges());
  cube.Apply();
  cube.Apply();
  // Two writes before one Apply make a single revision, and the second Apply finds nothing
  // pending, so the count stays at 1.
  EXPECT_EQ(cube.revision(), 1U);
  EXPECT_FALSE(cube.hasPendingChanges());
}

TEST(Cubemap, LiveCubemapsStayWithinTheirBudget) {
  const std::size_t before = Cubemap::liveBytes();
  std::vector<std::unique_ptr<Cubemap>> held;
  // Each 1024-sided cubemap holds 24 MiB; the budget runs out before eleven more.
  EXPECT_THROW(for (int i = 0; i < 11; ++i)
                   held.push_back(std::make_unique<Cubemap>(1024, TextureFormat::RGBA32)),
               std::length_error);
  EXPECT_LE(Cubemap::liveBytes(), Cubemap::kMaxLiveBytes);
  held.clear();
  // Compared with the starting amount and not with zero, so cubemaps alive elsewhere do not
  // matter.
  EXPECT_EQ(Cubemap::liveBytes(), before);
  EXPECT_NO_THROW(Cubemap(1024, TextureFormat::RGBA32)) << "freed cubemaps give their room back";
}

}  // namespace
