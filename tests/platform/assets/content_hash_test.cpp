/*
 * Checks the digest helpers against published test values, then checks that hashing a file gives
 * the same result as hashing its bytes in memory.
 */
#include "platform/assets/content_hash.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/zip_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ContentHashTest, KnownDigests) {
  EXPECT_EQ(assets::Md5Hex(Bytes("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(assets::Md5Hex(Bytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(assets::Sha256Hex(Bytes("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(assets::Sha256Hex(Bytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 0x0F must keep its leading zero, so five bytes give ten digits.
  const std::vector<unsigned char> edges{0x00, 0x0F, 0xF0, 0xFF, 0x5A};
  EXPECT_EQ(assets::LowerHex(edges), "000ff0ff5a");
  EXPECT_EQ(assets::LowerHex({}), "");
}

TEST(ContentHashTest, FileDigestsMatchByteDigestsAcrossChunks) {
  testing_support::TempDir temp;
  std::string contents;
  // The pattern repeats every 251 bytes, which divides no power-of-two chunk size, so chunks
  // hashed in the wrong order would change the digest.
  for (int i = 0; i < 200000; ++i) contents.push_back(static_cast<char>(i * 7 % 251));
  assets_test::WriteFile(temp / "big.bin", contents);

  EXPECT_EQ(assets::Md5HexOfFile(temp / "big.bin"), assets::Md5Hex(Bytes(contents)));
  EXPECT_EQ(assets::Sha256HexOfFile(temp / "big.bin"), assets::Sha256Hex(Bytes(contents)));
  EXPECT_THROW(assets::Md5HexOfFile(temp / "absent.bin"), std::runtime_error);
  // A folder is refused just as an absent file is.
  EXPECT_THROW(assets::Sha256HexOfFile(temp.path()), std::runtime_error);
}

}  // namespace
