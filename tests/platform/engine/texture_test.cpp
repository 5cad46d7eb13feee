#include "platform/engine/texture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/sprite.hpp"

// The test writes its image files with stb_image_write itself, independently of the texture's
// own encoder, and reads encoded files back with stb_image.
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

using engine::Color32;
using engine::Texture2D;
using Bytes = std::vector<std::uint8_t>;

void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data),
              static_cast<std::uint8_t*>(data) + size);
}

// A 3x2 image, rows top-down as in the file: top row red, green, blue; bottom row white,
// black, half-transparent grey.
const std::vector<Color32> kTopDown = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},
                                       {255, 255, 255, 255}, {0, 0, 0, 255},   {128, 128, 128, 64}};

Bytes WritePng() {
  Bytes png;
  stbi_write_png_to_func(&Append, &png, 3, 2, 4, kTopDown.data(), 3 * 4);
  return png;
}

Bytes WriteSolidJpeg(int width, int height, Color32 color) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {color.r, color.g, color.b});
  Bytes jpeg;
  stbi_write_jpg_to_func(&Append, &jpeg, width, height, 3, rgb.data(), 100);
  return jpeg;
}

// Where the first image data chunk of a PNG starts (at its length field).
std::size_t FirstDataChunk(const Bytes& png) {
  const std::string text(png.begin(), png.end());
  const auto type = text.find("IDAT");
  if (type == std::string::npos) {
    ADD_FAILURE() << "the written PNG has no image data chunk";
    return 0;
  }
  return type - 4;
}

// An empty image data chunk (its CRC included) put in front of the first one, or after the last.
Bytes WithEmptyDataChunk(Bytes png, bool first) {
  const Bytes empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  const std::size_t at = first ? FirstDataChunk(png) : png.size() - 12;  // before IEND
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), empty.begin(), empty.end());
  return png;
}

// A PNG whose image data chunk claims nearly 2 GiB.
Bytes WithOverlongDataChunk(Bytes png) {
  const std::size_t at = FirstDataChunk(png);
  png[at] = 0x7F;
  png[at + 1] = png[at + 2] = 0xFF;
  return png;
}

// A JPEG whose first Huffman table claims 512 symbols, twice what a table can hold.
Bytes WithOverfullHuffmanTable(Bytes jpeg) {
  for (std::size_t at = 0; at + 21 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC4) {
      std::fill_n(jpeg.begin() + static_cast<std::ptrdiff_t>(at + 5), 16, std::uint8_t{32});
      return jpeg;
    }
  }
  ADD_FAILURE() << "the written JPEG has no Huffman table";
  return jpeg;
}

// A JPEG whose second Huffman table (the first AC table, which its scan uses) is defined as a
// DC table instead, so the scan refers to a table the stream never defines.
Bytes WithUndefinedAcTable(Bytes jpeg) {
  for (std::size_t at = 0; at + 21 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC4) {
      const std::size_t first = at + 4;
      int symbols = 0;
      for (std::size_t i = 1; i <= 16; ++i) symbols += jpeg[first + i];
      const std::size_t second = first + 17 + static_cast<std::size_t>(symbols);
      EXPECT_EQ(jpeg[second], 0x10) << "the written JPEG's second table is not AC table 0";
      jpeg[second] = 0x00;
      return jpeg;
    }
  }
  ADD_FAILURE() << "the written JPEG has no Huffman table";
  return jpeg;
}

// A valid JPEG followed, after its scan, by a table definition claiming 512 symbols.
Bytes WithOverfullTableAfterTheScan(Bytes jpeg) {
  Bytes table = {0xFF, 0xC4, 0x00, 0x13, 0x00};
  table.insert(table.end(), 16, 32);
  jpeg.insert(jpeg.end() - 2, table.begin(), table.end());
  return jpeg;
}

TEST(TextureTest, DecodesPngWithRowZeroAtTheBottom) {
  Texture2D texture(2, 2);
  ASSERT_TRUE(texture.LoadImage(WritePng()));
  ASSERT_EQ(texture.width(), 3);
  ASSERT_EQ(texture.height(), 2);
  EXPECT_EQ(texture.GetPixel(0, 1), (Color32{255, 0, 0, 255}));  // upper-left of the file
  EXPECT_EQ(texture.GetPixel(2, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(texture.GetPixel(0, 0), (Color32{255, 255, 255, 255}));  // lower-left
  EXPECT_EQ(texture.GetPixel(2, 0), (Color32{128, 128, 128, 64}));
}

TEST(TextureTest, DecodesPngWithAnEmptyDataChunkAfterTheData) {
  Texture2D texture(1, 1);
  ASSERT_TRUE(texture.LoadImage(WithEmptyDataChunk(WritePng(), false)));
  EXPECT_EQ(texture.width(), 3);
  EXPECT_EQ(texture.GetPixel(2, 0), (Color32{128, 128, 128, 64}));
}

TEST(TextureTest, DecodesJpegReplacingTheSize) {
  Texture2D texture(1, 1);
  const Color32 orange{240, 120, 16, 255};
  ASSERT_TRUE(texture.LoadImage(WriteSolidJpeg(16, 8, orange)));
  ASSERT_EQ(texture.width(), 16);
  ASSERT_EQ(texture.height(), 8);
  for (const Color32& pixel : texture.pixels()) {
    EXPECT_LE(std::abs(pixel.r - orange.r), 4);
    EXPECT_LE(std::abs(pixel.g - orange.g), 4);
    EXPECT_LE(std::abs(pixel.b - orange.b), 4);
    EXPECT_EQ(pixel.a, 255);
  }
}

TEST(TextureTest, UndecodableBytesLeaveTheTextureUnchanged) {
  Bytes truncated = WritePng();
  truncated.resize(truncated.size() / 2);
  // A PNG whose header claims 100000 x 100000 pixels.
  Bytes huge = WritePng();
  huge[16] = huge[20] = 0x00;
  huge[17] = huge[21] = 0x01;
  huge[18] = huge[22] = 0x86;
  huge[19] = huge[23] = 0xA0;
  // A valid 1x1 BMP: a format this host does not accept.
  const Bytes bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40,  0, 0, 0, 1, 0,
                     0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,   0, 0, 0, 0, 0,
                     0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 255, 0, 0, 0};
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"empty", {}},
      {"garbage", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
      {"truncated png", truncated},
      {"oversized png", huge},
      {"bmp", bmp},
      {"jpeg with an overfull Huffman table",
       WithOverfullHuffmanTable(WriteSolidJpeg(8, 8, {9, 9, 9, 255}))},
      {"jpeg whose scan uses an undefined Huffman table",
       WithUndefinedAcTable(WriteSolidJpeg(8, 8, {9, 9, 9, 255}))},
      {"png whose first image data chunk is empty", WithEmptyDataChunk(WritePng(), true)},
      {"png whose image data chunk claims more than the file holds",
       WithOverlongDataChunk(WritePng())},
      {"jpeg with an overfull Huffman table after the scan",
       WithOverfullTableAfterTheScan(WriteSolidJpeg(8, 8, {9, 9, 9, 255}))},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    Texture2D texture(2, 1);
    texture.SetPixel(1, 0, {1, 2, 3, 4});
    EXPECT_FALSE(texture.LoadImage(bytes));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 1);
    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{1, 2, 3, 4}));
  }
}

TEST(TextureTest, EncodeToPngKeepsPixelsAndOrientation) {
  Texture2D source(3, 2);
  source.LoadImage(WritePng());
  const Bytes png = source.EncodeToPNG();
  ASSERT_FALSE(png.empty());

  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                           &height, &channels, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  const std::vector<Color32> fileOrder(reinterpret_cast<Color32*>(decoded),
                                       reinterpret_cast<Color32*>(decoded) + 6);
  stbi_image_free(decoded);
  EXPECT_EQ(fileOrder, kTopDown);
}

TEST(TextureTest, ReleasedTextureHoldsNothing) {
  Texture2D texture(4, 4);
  const engine::WeakRef<Texture2D> watch(&texture);
  texture.Release();
  EXPECT_FALSE(texture.IsAlive());
  EXPECT_TRUE(watch == nullptr);
  EXPECT_TRUE(texture.pixels().empty());
  EXPECT_TRUE(texture.EncodeToPNG().empty());
  EXPECT_FALSE(texture.LoadImage(WritePng()));
}

// The budget of all live textures is only as good as this count: every way pixels come and go.
TEST(TextureTest, LiveTexturesCountTheirPixels) {
  const std::int64_t base = Texture2D::TotalPixels();
  {
    Texture2D a(10, 10);
    EXPECT_EQ(Texture2D::TotalPixels(), base + 100);
    ASSERT_TRUE(a.LoadImage(WritePng()));
    EXPECT_EQ(Texture2D::TotalPixels(), base + 6);
    EXPECT_FALSE(a.LoadImage(Bytes{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(Texture2D::TotalPixels(), base + 6);
    Texture2D b(4, 4);
    EXPECT_EQ(Texture2D::TotalPixels(), base + 22);
    b.Release();
    EXPECT_EQ(Texture2D::TotalPixels(), base + 6);
  }
  EXPECT_EQ(Texture2D::TotalPixels(), base);
}

TEST(TextureTest, SizeAndPixelBoundsAreChecked) {
  EXPECT_THROW(Texture2D(-1, 4), std::invalid_argument);
  EXPECT_THROW(Texture2D(Texture2D::kMaxSide + 1, 1), std::invalid_argument);
  EXPECT_THROW(Texture2D(Texture2D::kMaxSide, Texture2D::kMaxSide), std::invalid_argument);
  Texture2D texture(2, 2);
  EXPECT_THROW(texture.GetPixel(2, 0), std::out_of_range);
  EXPECT_THROW(texture.SetPixel(0, -1, {}), std::out_of_range);
}

TEST(SpriteTest, CoversARectangleOfItsTexture) {
  auto texture = std::make_shared<Texture2D>(8, 4);
  const auto sprite = engine::Sprite::Create(texture, {0, 0, 8, 4}, {0, 0});
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 8, 4}));
  EXPECT_EQ(sprite->pivot(), (engine::Vector2{0, 0}));

  const std::vector<engine::Rect> outside = {
      {0, 0, 9, 4}, {1, 0, 8, 4}, {-1, 0, 2, 2}, {0, 0, -1, 2}};
  for (const auto& rect : outside) {
    EXPECT_THROW(engine::Sprite::Create(texture, rect, {0.5F, 0.5F}), std::invalid_argument);
  }
  EXPECT_THROW(engine::Sprite::Create(nullptr, {0, 0, 1, 1}, {}), std::invalid_argument);
  texture->Release();
  EXPECT_THROW(engine::Sprite::Create(texture, {0, 0, 0, 0}, {}), std::invalid_argument);
}

}  // namespace
