/*
 * Takes bundles through a download cache in a temporary folder: bytes are written at the partial
 * path, entering them makes the version cached at its data path, and clearing removes one name or
 * everything. A version is found by bundle name and a hash of 32 hex digits, and unfit values for
 * either are refused. Each test builds its own folder and cache, so no state passes between them.
 */
#include "platform/assets/download_cache.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "zip_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using assets::DownloadCache;

// Holds both lower and upper case digits, so the hash check has to accept either.
const std::string kHash = "0123456789abcdef0123456789ABCDEF";

TEST(DownloadCacheTest, BundleIsCachedOnlyOnceEnteredWhole) {
  testing_support::TempDir temp;
  const DownloadCache cache(temp / "cache");
  EXPECT_FALSE(cache.IsCached("scripts", kHash));
  const fs::path partial = cache.PartialPath("scripts", kHash);
  assets_test::WriteFile(partial, "bundle bytes");
  EXPECT_FALSE(cache.IsCached("scripts", kHash)) << "a partial download is not a cached bundle";
  EXPECT_EQ(partial.filename(), "download.part");

  cache.Enter(partial, "scripts", kHash);
  EXPECT_TRUE(cache.IsCached("scripts", kHash));
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_EQ(cache.DataPath("scripts", kHash), temp / "cache" / "scripts" / kHash / "__data");
  EXPECT_EQ(assets_test::ReadFile(cache.DataPath("scripts", kHash)), "bundle bytes");
  EXPECT_FALSE(cache.IsCached("scripts", "ffffffffffffffffffffffffffffffff"));
}

TEST(DownloadCacheTest, ClearsOneBundleNameOrEverything) {
  testing_support::TempDir temp;
  const DownloadCache cache(temp / "cache");
  for (const char* name : {"a", "b"}) {
    assets_test::WriteFile(cache.PartialPath(name, kHash), name);
    cache.Enter(cache.PartialPath(name, kHash), name, kHash);
  }
  EXPECT_TRUE(cache.ClearBundle("a"));
  EXPECT_FALSE(cache.ClearBundle("a"));
  EXPECT_FALSE(cache.IsCached("a", kHash));
  EXPECT_TRUE(cache.IsCached("b", kHash));
  // Only "b" is left to count; the cache folder itself stays, as the last check shows.
  EXPECT_EQ(cache.Clear(), 1U);
  EXPECT_FALSE(cache.IsCached("b", kHash));
  EXPECT_TRUE(fs::is_directory(temp / "cache"));
}

TEST(DownloadCacheTest, ClearingABundleKeepsTheResumeDataOfItsDownloads) {
  testing_support::TempDir temp;
  const DownloadCache cache(temp / "cache");
  const std::string newer = "ffffffffffffffffffffffffffffffff";
  assets_test::WriteFile(cache.PartialPath("a", kHash), "old version");
  cache.Enter(cache.PartialPath("a", kHash), "a", kHash);
  // This version is never entered, so it exists only as a partial file beside the cached one.
  assets_test::WriteFile(cache.PartialPath("a", newer), "half of the new");

  EXPECT_TRUE(cache.ClearBundle("a"));
  EXPECT_FALSE(cache.IsCached("a", kHash));
  EXPECT_FALSE(fs::exists(temp / "cache" / "a" / kHash));
  EXPECT_EQ(assets_test::ReadFile(cache.PartialPath("a", newer)), "half of the new");
  EXPECT_FALSE(cache.ClearBundle("a")) << "a partial download is no cached version";
  EXPECT_TRUE(fs::exists(cache.PartialPath("a", newer)));

  // The count is 1 although no version is cached: the partial file alone keeps "a" in the cache.
  EXPECT_EQ(cache.Clear(), 1U);
  EXPECT_FALSE(fs::exists(cache.PartialPath("a", newer))) << "clearing everything takes it";
}

TEST(DownloadCacheTest, NamesThatWouldLeaveTheCacheAreRefused) {
  testing_support::TempDir temp;
  const DownloadCache cache(temp / "cache");
  // From the cache folder, the name "../outside" would lead here, so this file must survive the
  // ClearBundle calls below.
  assets_test::WriteFile(temp / "outside" / "__data", "not a bundle");
  for (const char* name : {"..", ".", "", "a/b", "../outside", "a\\b", "a b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(DownloadCache::IsSafeName(name));
    EXPECT_FALSE(cache.IsCached(name, kHash));
    // The same strings are tried as the hash under a good name, since the hash is a path component
    // too.
    EXPECT_FALSE(cache.IsCached("a", name));
    EXPECT_THROW(cache.DataPath(name, kHash), std::invalid_argument);
    EXPECT_FALSE(cache.ClearBundle(name));
  }
  EXPECT_TRUE(fs::exists(temp / "outside" / "__data"));
  EXPECT_TRUE(DownloadCache::IsValidHash(kHash));
  // Refused for its length of 16 digits; the next has 32 characters but ends in "g", which is no
  // hex digit.
  EXPECT_FALSE(DownloadCache::IsValidHash("0123456789abcdef"));
  EXPECT_FALSE(DownloadCache::IsValidHash("0123456789abcdef0123456789abcdeg"));
}

}  // namespace
