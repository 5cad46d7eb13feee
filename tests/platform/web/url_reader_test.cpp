/*
 * Checks FileUrl and ReadUrl on temporary files and on addresses that cannot be read: a good read
 * returns the exact bytes, and a failed one returns no text but an error message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/web/url_reader.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(UrlReaderTest, AFileUrlReadsTheWholeFileEvenWithCharactersToEscape) {
  testing_support::TempDir folder;
  // The percent sign has to become %25; left bare, the "%1" would be read as the start of an
  // escape.
  const auto path = folder / "packed content %1" / "catalog.json";
  std::filesystem::create_directories(path.parent_path());
  // Long enough to show up a reader that keeps just its first chunk.
  const std::string text(100000, 'x');
  std::ofstream(path, std::ios::binary) << text;
  const std::string url = web::FileUrl(path.string());
  EXPECT_THAT(url, StartsWith("file:///"));
  EXPECT_THAT(url, HasSubstr("packed%20content%20%251"));
  const auto read = web::ReadUrl(url);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.text, text);
}

TEST(UrlReaderTest, FailuresGiveNoTextAndSayWhy) {
  testing_support::TempDir folder;
  // At 5000 bytes against a limit of 1000, the read must fail as a whole and not return the first
  // 1000.
  std::ofstream(folder / "big.json", std::ios::binary) << std::string(5000, 'y');
  const struct {
    const char* what;
    std::string url;
    std::size_t maxBytes;
    const char* reason;
  } cases[] = {
      {"missing file", web::FileUrl((folder / "none.json").string()), 1000, ""},
      {"too large", web::FileUrl((folder / "big.json").string()), 1000, "larger than 1000"},
      {"scheme refused", "ftp://127.0.0.1/catalog.json", 1000, ""},
      {"nothing listening", "http://127.0.0.1:1/catalog.json", 1000, ""},
  };
  for (const auto& c : cases) {
    const auto read = web::ReadUrl(c.url, c.maxBytes);
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_TRUE(read.text.empty()) << c.what;
    EXPECT_FALSE(read.error.empty()) << c.what;
    EXPECT_THAT(read.error, HasSubstr(c.reason)) << c.what;
  }
}

}  // namespace
