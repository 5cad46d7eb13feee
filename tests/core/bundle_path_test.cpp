/*
 * Checks how the script host turns a bundle name into a file path. Without an update it reads the
 * packaged catalog and answers with a packaged file; with hadHotfix set it reads the downloaded
 * catalog, where a remote entry leads to the cached copy. The fixture writes the packaged catalog,
 * starts the content system and creates the host, then Downloaded and Cache add the files of an
 * update. Results are checked by path and by the number of matching log lines, which add up over a
 * test until the log is cleared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/xlua_manager.hpp"
#include "platform/engine/game_object.hpp"
#include "support/catalog_builder.hpp"
#include "support/loader_fixture.hpp"

namespace {

using content_testing::BundleLocation;
using content_testing::CatalogText;
using content_testing::Hash;
using content_testing::LoaderTest;
using ::testing::HasSubstr;

// The look-up name ends in an underscore, directly before the hash; the catalog builder and the
// cache take the name without it.
constexpr const char* kScripts = "luascripts_assets_all_";
constexpr const char* kDatas = "datas_assets_all_";
// The leading http is what marks an entry as remote.
constexpr const char* kRemote = "https://cdn.example/pilewise/Release/";

// Creates missing folders and replaces an existing file. Binary mode keeps the bytes as given, and
// the temporary stream closes before the function returns.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A script host over a packaged catalog that lists both host bundles as packaged ones.
class BundlePathTest : public LoaderTest {
 protected:
  void SetUp() override {
    // The catalog has to be on disk before the content system starts from this folder.
    WriteFile(Packaged() / "catalog.json",
              CatalogText({BundleLocation("luascripts_assets_all", Hash('1')),
                           BundleLocation("datas_assets_all", Hash('2'))}));
    StartContent(Packaged());
    host = &engine.CreateGameObject("Host").AddComponent<XLuaManager>();
  }

  std::filesystem::path Packaged() const { return folder / "packaged"; }
  // The paths are compared as whole strings, so the separators here must match those the host
  // writes.
  std::string PackagedFile(const std::string& file) const {
    return Packaged().string() + "/Android/" + file;
  }
  // A content update: the downloaded catalog, the one the rule reads once hadHotfix is set.
  void Downloaded(const std::string& text, const std::string& file = "pilewise.json") {
    // Calls with different file names leave several catalogs side by side.
    WriteFile(content->DownloadedCatalogFolder() / file, text);
    host->hadHotfix = true;
  }
  // A verified copy in the content cache, where the content system puts one.
  std::string Cache(const std::string& bundleName, const std::string& hash) {
    const auto path = content->cache().DataPath(bundleName, hash);
    WriteFile(path, "bundle bytes");
    return path.string();
  }

  // Not owned by the test: the component belongs to the game object made in SetUp.
  XLuaManager* host = nullptr;
};

TEST_F(BundlePathTest, WithoutAnUpdateBothBundlesComeFromThePackage) {
  EXPECT_EQ(host->GetBundlePath(kScripts),
            PackagedFile(std::string(kScripts) + Hash('1') + ".bundle"));
  EXPECT_EQ(host->GetBundlePath(kDatas), PackagedFile(std::string(kDatas) + Hash('2') + ".bundle"));
  // One line for each of the two look-ups above.
  EXPECT_EQ(log.Count(engine::LogType::Info, "hadHotfix : False"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Info, "BundlePath : " + Packaged().string()), 2);
}

// After an update the script bundle is a download (remote entry) while the data bundle is still
// listed as packaged: the local entry comes first, so the remote one's "http" must not reach it.
TEST_F(BundlePathTest, AfterAnUpdateARemoteEntryIsTheCachedCopyAndALocalOneThePackaged) {
  Downloaded(CatalogText({BundleLocation("datas_assets_all", Hash('4')),
                          BundleLocation("luascripts_assets_all", Hash('3'), kRemote)}));
  // The hash in the catalog entry picks the copy: 3 is listed and must be found, while the copy
  // under 9 must be passed over.
  const std::string cached = Cache("luascripts_assets_all", Hash('3'));
  Cache("luascripts_assets_all", Hash('9'));  // another version beside it

  EXPECT_EQ(host->GetBundlePath(kScripts), cached);
  EXPECT_EQ(host->GetBundlePath(kDatas), PackagedFile(std::string(kDatas) + Hash('4') + ".bundle"));
  EXPECT_EQ(log.Count(engine::LogType::Info, "hadHotfix : True"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Info, "bundle Hash " + Hash('3')), 1);
  EXPECT_GE(log.Count(engine::LogType::Info, "bundle Ergodic "), 1);
  EXPECT_EQ(log.Count(engine::LogType::Info, "bundle  chcheBundlePath " + cached), 1);
  EXPECT_EQ(host->cacheBundlePath, "") << "the scratch result lasts one search";
}

TEST_F(BundlePathTest, ARemoteEntryWithoutACachedCopyIsAnErrorAndNoPath) {
  Downloaded(CatalogText({BundleLocation("luascripts_assets_all", Hash('3'), kRemote)}));
  // Only a download in progress: not a cached bundle.
  WriteFile(content->cache().PartialPath("luascripts_assets_all", Hash('3')), "half");
  // The failure is told by an empty path and a logged error; nothing is thrown.
  EXPECT_EQ(host->GetBundlePath(kScripts), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "no verified copy of it is in the content cache"), 1);
}

TEST_F(BundlePathTest, ACatalogThatDoesNotNameTheBundleIsAnErrorAndNoPath) {
  Downloaded(CatalogText({BundleLocation("datas_assets_all", Hash('4'))}));
  EXPECT_EQ(host->GetBundlePath(kScripts), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "names no bundle \"luascripts_assets_all_\""), 1);
}

TEST_F(BundlePathTest, TheLastJsonFileOfTheDownloadedCatalogsIsRead) {
  Downloaded("first", "a.json");
  Downloaded("second", "b.json");
  Downloaded("not a catalog", "c.json.part");
  // Of the three files b.json is the last that ends in .json; the .part file does not count. The
  // text comes back as it is, with no check that it is a catalog.
  EXPECT_EQ(XLuaManager::GetPersiPathCatalogData(), "second");
}

TEST_F(BundlePathTest, MissingDownloadedCatalogsOrCacheGiveNothingWithTheirLogLines) {
  // The flag is set with no downloaded catalog on disk.
  host->hadHotfix = true;
  EXPECT_EQ(host->GetCatalogText(), "");
  // Counted before the next look-up, which could log the same line again.
  EXPECT_EQ(log.Count(engine::LogType::Info, "bundle  path is null"), 1);
  EXPECT_EQ(host->GetBundlePath(kScripts), "");

  // Without its root folder the cache search must still end quietly with an empty result.
  std::filesystem::remove_all(content->cache().root());
  EXPECT_EQ(host->GetBundlePathFromChche(Hash('3')), "");
  EXPECT_EQ(log.Count(engine::LogType::Info, "bundle  chcheBundlePath is null"), 1);
}

TEST_F(BundlePathTest, AMissingPackagedCatalogIsLoggedAndGivesNothing) {
  // The content system has already started from this file, so the empty result shows that the
  // function reads the disk when it is called.
  std::filesystem::remove(Packaged() / "catalog.json");
  EXPECT_EQ(XLuaManager::GetCatalogTextFromAA(), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "bundle  catalogText is null"), 1);
}

// Both bundles of a pass come from one read of the catalog; each look-up still says which
// catalog it uses.
TEST_F(BundlePathTest, LoadingBothBundlesReadsTheCatalogOnceAndLogsEachLookUp) {
  // A missing catalog logs one error per read, which makes the reads countable: two look-ups but a
  // single read.
  std::filesystem::remove(Packaged() / "catalog.json");
  host->LoadBundles();
  EXPECT_EQ(log.Count(engine::LogType::Info, "hadHotfix : False"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Error, "bundle  catalogText is null"), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "no content bundle named "), 2);
  // Both fields stay empty and the pass ends without an exception.
  EXPECT_EQ(host->Lua_Bundle, nullptr);
  EXPECT_EQ(host->Datas_Bundle, nullptr);
}

TEST_F(BundlePathTest, ErgodicSearchesFilesBeforeSubfoldersAndStopsAtTheFirstMatch) {
  const std::string hash = Hash('5');
  const auto root = folder / "tree";
  WriteFile(root / "a" / hash / "__data", "x");
  WriteFile(root / "b" / hash / "__data", "x");
  WriteFile(root / (hash + "__data.txt"), "x");
  // This file carries the hash but not __data, so it must not match, although files in a folder
  // are tried before its subfolders.
  WriteFile(root / "a" / (hash + ".log"), "x");
  host->Ergodic(root.string(), hash);
  // The file directly in the root wins over the matches inside a and b.
  EXPECT_EQ(host->cacheBundlePath, (root / (hash + "__data.txt")).string());

  std::filesystem::remove(root / (hash + "__data.txt"));
  // Ergodic leaves its result in this field, and a direct call has nobody else to clear it between
  // searches.
  host->cacheBundlePath.clear();
  // Cleared so that the count below covers the second search only.
  log.Clear();
  host->Ergodic(root.string(), hash);
  EXPECT_EQ(host->cacheBundlePath, (root / "a" / hash / "__data").string());
  // The match under a ends the search, so folder b is not entered.
  EXPECT_EQ(log.Count(engine::LogType::Info, "bundle Ergodic " + (root / "b").string()), 0);
}

}  // namespace
