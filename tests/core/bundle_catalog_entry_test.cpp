#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/bundle_catalog_entry.hpp"

namespace {

using ::testing::HasSubstr;

constexpr const char* kName = "luascripts_assets_all_";
constexpr const char* kHash = "0123456789abcdef0123456789abcdef";

// An entry whose 58 characters before the file name lie inside it, as catalogs are written.
std::string Entry(const std::string& location, const std::string& name = kName,
                  const std::string& hash = kHash) {
  return R"({"primaryKey": "bundle", "internalId": ")" + location + name + hash +
         R"(.bundle", "provider": "AssetBundleProvider", "keys": []})";
}

TEST(BundleCatalogEntryTest, ALocalEntryGivesItsFileNameAndHash) {
  const std::string text = "{\"entries\": [" + Entry("{packaged}/Android/") + "]}";
  const auto entry = BundleCatalogEntry::Find(text, kName);
  EXPECT_EQ(entry.fileName, std::string(kName) + kHash + ".bundle");
  EXPECT_EQ(entry.hash, kHash);
  EXPECT_FALSE(entry.remote);
}

TEST(BundleCatalogEntryTest, ARemoteEntryIsToldByTheHttpInItsWindow) {
  const std::string text =
      "{\"entries\": [" + Entry("https://cdn.example/pilewise/Release/") + "]}";
  const auto entry = BundleCatalogEntry::Find(text, kName);
  EXPECT_TRUE(entry.remote);
  EXPECT_EQ(entry.hash, kHash);
}

// A local entry followed by a remote one: the window of the local name must not reach the
// "http" of the next entry, or the packaged bundle would be looked for in the cache.
TEST(BundleCatalogEntryTest, ALocalEntryFollowedByARemoteOneStaysLocal) {
  const std::string text = "{\"entries\": [" + Entry("{packaged}/Android/") + ", " +
                           Entry("https://cdn.example/", "datas_assets_all_") + "]}";
  EXPECT_FALSE(BundleCatalogEntry::Find(text, kName).remote);
  EXPECT_TRUE(BundleCatalogEntry::Find(text, "datas_assets_all_").remote);
}

TEST(BundleCatalogEntryTest, TheFirstOccurrenceOfTheNameCounts) {
  const std::string other = "fedcba9876543210fedcba9876543210";
  const std::string text = "{\"entries\": [" + Entry("{packaged}/Android/") + ", " +
                           Entry("https://cdn.example/", kName, other) + "]}";
  EXPECT_EQ(BundleCatalogEntry::Find(text, kName).hash, kHash);
}

TEST(BundleCatalogEntryTest, TextsThatHoldNoUsableEntryAreRefusedWithAReason) {
  const std::string padding(60, ' ');
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"name missing", Entry("{packaged}/Android/", "datas_assets_all_"), "names no bundle"},
      {"near the start", std::string(kName) + kHash + ".bundle" + padding, "from its start"},
      {"cut short", padding + kName + "0123", "ends inside"},
      {"not a hash", padding + kName + "../../../../../../../etc/passwd/x.bundle" + padding,
       "32-digit hash"},
      {"no extension", padding + kName + kHash + ".zipped" + padding, "32-digit hash"},
      {"empty", "", "names no bundle"},
  };
  for (const auto& c : cases) {
    try {
      BundleCatalogEntry::Find(c.text, kName);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const CatalogEntryError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.what;
    }
  }
}

// The window may run past the end of a catalog that ends right after the file name.
TEST(BundleCatalogEntryTest, AnEntryAtTheVeryEndIsRead) {
  const std::string text = "\"internalId\": \"https://cdn.example/pilewise/Release/Android/" +
                           std::string(kName) + kHash + ".bundle";
  const auto entry = BundleCatalogEntry::Find(text, kName);
  EXPECT_TRUE(entry.remote);
  EXPECT_EQ(entry.hash, kHash);
}

}  // namespace
