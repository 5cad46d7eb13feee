/*
 * Exercises the downloadable-content half of AddressablesLoader: deciding whether a bundle must be
 * fetched, listing what a set of addresses still lacks, downloading it, and recording the finished
 * group in PlayerPrefs. The fixture writes a packaged catalog and starts content on it, while
 * cached bundles are faked by putting files where the cache looks, so Catalog has to run before
 * Cache. Results arrive through callbacks that are reached by pumping frames. The download tests
 * stay on the loopback interface, with either a refused port or an in-process server as the remote
 * host.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/addressables_loader.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/engine/player_prefs.hpp"
#include "support/catalog_builder.hpp"
#include "support/loader_fixture.hpp"

namespace {

using content_testing::AssetLocation;
using content_testing::BundleLocation;
using content_testing::CatalogText;
using content_testing::Hash;
using content_testing::LoaderTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kRemote = "https://cdn.example/pilewise/Release/";

// An ofstream does not create folders, so the parents are made first. The temporary stream closes
// at the end of its statement, which leaves the whole file on disk when this returns.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class DlcTest : public LoaderTest {
 protected:
  // A packaged catalog naming the locations, and a content system on it.
  void Catalog(const std::vector<assets::ResourceLocationPtr>& locations) {
    // The catalog has to be on disk before content starts from its folder.
    WriteFile(folder / "packaged" / "catalog.json", CatalogText(locations));
    StartContent(folder / "packaged");
  }
  // Uses the content system, so Catalog must have run. The bytes are no real bundle; the tests ask
  // only whether an entry exists under this name and hash.
  void Cache(const std::string& bundleName, const std::string& hash) {
    WriteFile(content->cache().DataPath(bundleName, hash), "bundle bytes");
  }
};

TEST_F(DlcTest, OnlyARemoteBundleMissingFromTheCacheAtItsHashNeedsDownloading) {
  Catalog({});
  Cache("dlc_sea", Hash('a'));
  // A mutable copy, so that a single field can be spoiled while the rest stays a normal remote
  // location.
  auto invalidHash = std::make_shared<assets::ResourceLocation>(
      *BundleLocation("dlc_sea", Hash('a'), "http://cdn.example/"));
  invalidHash->data->hash = "not a hash";
  auto noData =
      std::make_shared<assets::ResourceLocation>(*BundleLocation("dlc_sea", Hash('b'), kRemote));
  // Without request data the answer is "no need" and an empty bundle name, although the location
  // was otherwise remote and uncached.
  noData->data.reset();
  // The bundle name is reported apart from the need: a remote bundle cached at its hash gives
  // false together with "dlc_sea", while a packaged bundle, an asset or null gives false with an
  // empty name.
  const struct {
    const char* what;
    assets::ResourceLocationPtr location;
    bool need;
    const char* bundle;
  } cases[] = {
      {"cached at its hash", BundleLocation("dlc_sea", Hash('a'), kRemote), false, "dlc_sea"},
      {"cached at another hash", BundleLocation("dlc_sea", Hash('b'), kRemote), true, "dlc_sea"},
      {"hash text invalid", invalidHash, true, "dlc_sea"},
      {"packaged", BundleLocation("dlc_sea", Hash('c')), false, ""},
      {"no request data", noData, false, ""},
      {"an asset", AssetLocation("Assets/DLC/x.png", {}), false, ""},
      {"none", nullptr, false, ""},
  };
  for (const auto& c : cases) {
    const auto need = AddressablesLoader::IsNeedDownload(c.location.get());
    EXPECT_EQ(need.Item1, c.need) << c.what;
    EXPECT_EQ(need.Item2, c.bundle) << c.what;
  }
}

// In these keys the group is what stands before the last underscore: "dlc_forest_x1" gives
// "dlc_forest", but "dlc_sea" gives just "dlc". The same cut on the script bundle's key would give
// "luascripts_assets_all", and no record may appear there.
TEST_F(DlcTest, RecordsGoUnderTheGroupNameOfTheirKey) {
  Catalog({});
  const auto record = [](const std::string& key) {
    assets::ResourceLocation location;
    location.primaryKey = key;
    AddressablesLoader::RecordDowload(location);
  };
  record("dlc_forest_x1");
  record("dlc_sea");
  record("luascripts_assets_all_" + Hash('1') + ".bundle");
  const std::string key = kHadHotFixKey;
  EXPECT_EQ(engine::PlayerPrefs::GetString(key + "dlc_forest"), "dlc_forest");
  EXPECT_EQ(engine::PlayerPrefs::GetString(key + "dlc"), "dlc");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(key + "luascripts_assets_all"));
}

// Duplicate locations go, cached and packaged bundles are not listed, and the stale cached
// versions of what is listed are removed.
TEST_F(DlcTest, TheCheckListsEachMissingRemoteBundleOfTheAddressesOnce) {
  const auto forest = BundleLocation("dlc_forest", Hash('1'), kRemote);
  const auto sea = BundleLocation("dlc_sea", Hash('2'), kRemote);
  const auto packaged = BundleLocation("datas_assets_all", Hash('3'));
  Catalog({forest, sea, packaged, AssetLocation("Assets/DLC/forest/tree.png", {forest, packaged}),
           AssetLocation("Assets/DLC/sea/fish.png", {sea})});
  // The sea bundle is cached at the catalog's hash '2', so it is not listed. The forest bundle is
  // cached only at '0' while the catalog wants '1', so it counts as missing and its old entry is
  // to be deleted.
  Cache("dlc_sea", Hash('2'));
  Cache("dlc_forest", Hash('0'));

  std::vector<std::vector<std::string>> calls;
  // The tree address is given twice and the last address is in no catalog entry; neither may add a
  // result or keep the callback from coming.
  AddressablesLoader::DLC_CheckResNeedDownload(
      {"Assets/DLC/forest/tree.png", "Assets/DLC/sea/fish.png", "Assets/DLC/forest/tree.png",
       "Assets/DLC/none.png"},
      [&calls](const std::vector<assets::ResourceLocationPtr>& found) {
        std::vector<std::string> keys;
        for (const auto& location : found) keys.push_back(location->primaryKey);
        calls.push_back(keys);
      });
  Frames();
  // An ASSERT, because the next line indexes the first call.
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_THAT(calls[0], ElementsAre(forest->primaryKey));
  EXPECT_FALSE(content->cache().IsCached("dlc_forest", Hash('0')));
  EXPECT_TRUE(content->cache().IsCached("dlc_sea", Hash('2')));
  // Shows that the handles taken for the lookup were given back.
  EXPECT_EQ(content->LiveHandleCount(), 0U);
}

TEST_F(DlcTest, AFailedDownloadCallsBackWithItsReasonAndRecordsNothing) {
  // Nothing is expected to listen on this loopback port, so the connection is refused without
  // leaving the machine.
  const auto forest = BundleLocation("dlc_forest", Hash('1'), "http://127.0.0.1:1/");
  Catalog({forest});
  std::vector<std::pair<bool, std::string>> calls;
  AddressablesLoader::DLC_DownloadResAssetBundle(
      {forest},
      [&calls](bool success, const std::string& error) { calls.emplace_back(success, error); });
  // The handle is listed as soon as the call returns, before a frame has run, which gives the
  // emptiness check at the end its meaning.
  EXPECT_EQ(AddressablesLoader::S_DownloadHandlerList->size(), 1U);
  // Stops at the first callback, and after 300 frames at the latest, so a lost callback fails the
  // test instead of hanging it.
  for (int i = 0; i < 300 && calls.empty(); ++i) Frames(1);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_FALSE(calls[0].first);
  EXPECT_FALSE(calls[0].second.empty());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(std::string(kHadHotFixKey) + "dlc_forest"));
  EXPECT_THAT(*AddressablesLoader::S_DownloadHandlerList, IsEmpty());
  EXPECT_EQ(content->LiveHandleCount(), 0U);
}

TEST_F(DlcTest, ASuccessfulDownloadRecordsTheGroupOfEveryLocation) {
  const std::string bytes(4096, 'z');
  httplib::Server server;
  // A kept-alive connection would hold the stop below for the whole read time-out.
  server.set_keep_alive_max_count(1);
  // Zero seconds plus 200000 microseconds, that is 0.2 s.
  server.set_read_timeout(0, 200000);
  server.Get(R"(/.*)", [&bytes](const httplib::Request&, httplib::Response& response) {
    response.set_content(bytes, "application/octet-stream");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  // Binding came first, so the port is already known for the base address. Listening blocks until
  // stop() and therefore needs its own thread.
  std::thread serving([&server] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  // The catalog entry gets the SHA-256 and length of exactly the bytes served; body, hash and size
  // have to agree.
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  // Its primary key "dlc_forest_<hash>.bundle" makes the group "dlc_forest".
  const auto forest =
      BundleLocation("dlc_forest", Hash('1'), base, assets::Sha256Hex(data), bytes.size());
  Catalog({forest});

  std::vector<std::pair<bool, std::string>> calls;
  AddressablesLoader::DLC_DownloadResAssetBundle(
      {forest},
      [&calls](bool success, const std::string& error) { calls.emplace_back(success, error); });
  // At most 600 rounds of 5 ms, so about 3 s or somewhat more; the sleep leaves the server thread
  // time to answer.
  for (int frame = 0; frame < 600 && calls.empty(); ++frame) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Stop and join come before the assertions: a failed ASSERT returns from the test, and
  // destroying a thread that is still joinable would end the process.
  server.stop();
  serving.join();
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0], std::make_pair(true, std::string()));
  EXPECT_TRUE(content->cache().IsCached("dlc_forest", Hash('1')));
  EXPECT_EQ(engine::PlayerPrefs::GetString(std::string(kHadHotFixKey) + "dlc_forest"),
            "dlc_forest");
  EXPECT_THAT(*AddressablesLoader::S_DownloadHandlerList, IsEmpty());
  EXPECT_EQ(content->LiveHandleCount(), 0U);
}

}  // namespace
