/*
 * Lets a content system fetch a newer build from a local HTTPS server and checks what reaches the
 * cache folder, the catalog in effect and the loaded script. The usual path is StartRemote, then
 * Update for the new catalog, then DownloadDependenciesAsync for the bundles behind some keys,
 * with Await stepping frames until a handle is done. Faults are set on the server or written into
 * the folder it serves, before the request they should hit. What the client asked for is read back
 * from the Range values the server recorded, where an empty string stands for a request without
 * one. A second StartRemote over the same data folder plays the next start of the program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "content_fixture.hpp"
#include "content_server.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/web/tls_trust.hpp"
#include "zip_fixture.hpp"

namespace {

using assets::OperationStatus;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace assets_test;
namespace fs = std::filesystem;

// A packaged build on the device and a newer remote build (another global script) on an HTTPS
// server whose authority the device is told about.
class ContentDownloadTest : public ContentTest {
 protected:
  // The server comes first because its address is written into the remote catalog. It serves the
  // folder from the start, although the build is packed into it only in the body.
  ContentDownloadTest() : server_(remote()) {
    // This has to come before PackRemote. The two builds are told apart by this script, "packaged"
    // on the device and "updated" on the server, and ScriptText relies on that to show which
    // catalog is in effect.
    SetScript("print('updated')\n");
    PackRemote(server_.BaseUrl());
    // The setting is static and not tied to one content system, so each fixture points it at the
    // authority of its own server.
    web::TlsTrust::SetExtraCaFile(server_.CaFile());
  }

  // The base address ends in a slash, so the catalog name is appended as it is. Tests go on with
  // the reference from the newest call, since the fixture holds one content system at a time.
  assets::ContentSystem& StartRemote(int stallSeconds = 20) {
    assets::ContentSettings settings;
    settings.remoteCatalogUrl = server_.BaseUrl() + "catalog.json";
    settings.stallSeconds = stallSeconds;
    return Start(settings);
  }

  // The remote file of the bundle whose name starts with `prefix`.
  std::string RemoteFile(const std::string& prefix) const {
    // The order of a directory iterator is unspecified, so a prefix must fit a single file.
    // Callers pass it up to the underscore before the hash.
    for (const auto& entry : fs::directory_iterator(remote())) {
      const auto name = entry.path().filename().string();
      if (name.starts_with(prefix)) return name;
    }
    // ADD_FAILURE, unlike FAIL, may stand in a function that returns a value. The test goes on
    // with an empty name.
    ADD_FAILURE() << "no remote bundle " << prefix;
    return {};
  }

  // Checks and updates the catalog; the update's locator.
  std::shared_ptr<const assets::ResourceLocator> Update(assets::ContentSystem& content) {
    auto check = content.CheckForCatalogUpdates();
    Await(check);
    // The list holds the id of the catalog that has an update, and the same list is then handed to
    // UpdateCatalogs. Both expectations are non-fatal, so a failed step still runs on to the
    // return.
    EXPECT_EQ(check.Result(), std::vector<std::string>{"pilewise"}) << check.OperationException();
    auto update = content.UpdateCatalogs(check.Result());
    Await(update);
    EXPECT_EQ(update.Status(), OperationStatus::Succeeded) << update.OperationException();
    const auto locators = update.Result();
    // Null when the update gave no locator. A caller that reads the locator has to assert on it
    // first.
    return locators.empty() ? nullptr : locators.front();
  }

  // The global script as the content system loads it now.
  std::string ScriptText(assets::ContentSystem& content) {
    auto script = content.LoadAssetAsync(kGlobalScript);
    Await(script);
    // The shared pointer is taken before Release, so the text can still be read after the handle
    // is given back. A failed load leaves it null, and the error comes back in parentheses, which
    // makes a failed comparison show the cause.
    const auto text = std::dynamic_pointer_cast<engine::TextAsset>(script.Result());
    script.Release();
    return text != nullptr ? text->text() : "(" + script.OperationException() + ")";
  }

  std::vector<std::string> AllKeys(const assets::ResourceLocator& locator) {
    return locator.Keys();
  }

  // Every file below the cache whose path holds "__data", the way the host searches it.
  std::vector<fs::path> CachedDataFiles() const {
    // With the error_code overloads a missing cache folder gives an empty list instead of an
    // exception, so this also works before anything was downloaded.
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(data() / "ContentCache", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().string().find("__data") != std::string::npos) found.push_back(it->path());
    }
    return found;
  }

  // As a member of the derived class it is destroyed before the base's temporary folder, so the
  // folder outlives the server that reads from it.
  ContentServer server_;
};

TEST_F(ContentDownloadTest, CatalogUpdateIsFoundDownloadedWithProgressAndApplied) {
  // The delay spreads the transfers over many frames. Without it everything could arrive between
  // two samples, and the check for a figure strictly between zero and the total would fail.
  server_.SetPieceDelayMs(2);
  auto& content = StartRemote();
  const auto locator = Update(content);
  ASSERT_NE(locator, nullptr);
  EXPECT_FALSE(fs::exists(content.DownloadedCatalogFolder() / "pilewise.json"))
      << "in effect only once its bundles are in";
  EXPECT_EQ(ScriptText(content), "print('packaged')\n") << "assets still come from the old one";

  auto size = content.GetDownloadSizeAsync(AllKeys(*locator));
  Await(size);
  // The request names all keys of the new locator, so the expected size is the sum of the four
  // remote bundles, scripts included.
  const auto remoteBytes =
      static_cast<std::int64_t>(fs::file_size(remote() / RemoteFile("luascripts_assets_all_")) +
                                fs::file_size(remote() / RemoteFile("datas_assets_all_")) +
                                fs::file_size(remote() / RemoteFile("ui_assets_all_")) +
                                fs::file_size(remote() / RemoteFile("dlc_forest_")));
  EXPECT_EQ(size.Result(), remoteBytes);

  auto download = content.DownloadDependenciesAsync(AllKeys(*locator));
  std::vector<std::int64_t> seen;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Await would hide the figures on the way, so the loop steps one frame at a time and samples
  // after each. Frames has to be called, because the download moves on with the frames.
  while (!download.isDone() && std::chrono::steady_clock::now() < until) {
    Frames(1);
    seen.push_back(download.GetDownloadStatus().DownloadedBytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(download.Status(), OperationStatus::Succeeded) << download.OperationException();
  const auto status = download.GetDownloadStatus();
  EXPECT_EQ(status.TotalBytes, remoteBytes);
  EXPECT_EQ(status.DownloadedBytes, remoteBytes);
  EXPECT_FLOAT_EQ(status.Percent(), 1.0F);
  // Progress may stand still between frames but must not go back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](std::int64_t bytes) {
    return bytes > 0 && bytes < remoteBytes;
  })) << "no figure between nothing and everything was ever seen";

  // The catalog file, absent after Update, is there once the download has succeeded. The same
  // content system then gives the new script without a restart.
  EXPECT_TRUE(fs::exists(content.DownloadedCatalogFolder() / "pilewise.json"));
  EXPECT_EQ(CachedDataFiles().size(), 4U);
  EXPECT_EQ(ScriptText(content), "print('updated')\n");

  // A new start reads the applied catalog and finds nothing more to update.
  auto& again = StartRemote();
  auto check = again.CheckForCatalogUpdates();
  Await(check);
  EXPECT_THAT(check.Result(), IsEmpty()) << check.OperationException();
  // Both bundles are in the cache by now, so nothing is left to fetch for these keys.
  auto size2 = again.GetDownloadSizeAsync({kGlobalScript, kNoise});
  Await(size2);
  EXPECT_EQ(size2.Result(), 0);
}

TEST_F(ContentDownloadTest, BitFlippedBundleIsRejectedAndNotCached) {
  const std::string file = RemoteFile("datas_assets_all_");
  // A flipped bit leaves the length as the catalog names it, so the digest has to catch the
  // damage.
  server_.FlipBit(file, 1000);
  auto& content = StartRemote();
  Update(content);
  auto download = content.DownloadDependenciesAsync({kNoise});
  Await(download);
  EXPECT_EQ(download.Status(), OperationStatus::Failed);
  EXPECT_TRUE(download.GetDownloadStatus().Failed);
  EXPECT_THAT(download.GetDownloadStatus().Error, HasSubstr("SHA-256 mismatch"));
  EXPECT_THAT(download.OperationException(), HasSubstr("datas_assets_all"));
  EXPECT_THAT(CachedDataFiles(), IsEmpty());
  // "datas_assets_all_" is 17 characters long, so substr(17, 32) cuts the 32 hash digits out of
  // the file name. The partial file lies under bundle name and hash.
  EXPECT_FALSE(fs::exists(data() / "ContentCache" / "datas_assets_all" / file.substr(17, 32) /
                          "download.part"))
      << "the damaged bytes are not kept for a resume";
  EXPECT_FALSE(fs::exists(content.DownloadedCatalogFolder() / "pilewise.json"));
  EXPECT_EQ(ScriptText(content), "print('packaged')\n") << "new scripts never run beside old data";

  auto check = content.CheckForCatalogUpdates();
  Await(check);
  EXPECT_EQ(check.Result(), std::vector<std::string>{"pilewise"})
      << "an update whose bundles are not all in is still found";
}

TEST_F(ContentDownloadTest, DownloadCutAtARandomByteResumesFromThere) {
  const std::string file = RemoteFile("datas_assets_all_");
  const auto size = static_cast<std::int64_t>(fs::file_size(remote() / file));
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // From 1 to size - 1, so that at least one byte is kept and at least one is still missing. A cut
  // at 0 would leave nothing to resume, a cut at the full size nothing to request.
  const std::int64_t cut = std::uniform_int_distribution<std::int64_t>(1, size - 1)(random);
  server_.CutOnceAfter(file, cut);

  auto& content = StartRemote();
  Update(content);
  auto first = content.DownloadDependenciesAsync({kNoise});
  Await(first);
  ASSERT_EQ(first.Status(), OperationStatus::Failed);
  EXPECT_THAT(CachedDataFiles(), IsEmpty());

  // The next start of the program goes on from the partial file.
  auto& again = StartRemote();
  Update(again);
  auto second = again.DownloadDependenciesAsync({kNoise});
  Await(second);
  ASSERT_EQ(second.Status(), OperationStatus::Succeeded) << second.OperationException();
  const auto ranges = server_.Ranges(file);
  // Two requests in all: the first for the whole file, the second from the cut on. With a cut at
  // 1000 it asks for "bytes=1000-", since offsets count from zero and bytes 0 to 999 are kept.
  ASSERT_EQ(ranges.size(), 2U);
  EXPECT_EQ(ranges[0], "");
  EXPECT_EQ(ranges[1], "bytes=" + std::to_string(cut) + "-");
  const auto cached = CachedDataFiles();
  ASSERT_EQ(cached.size(), 1U);
  EXPECT_EQ(assets::Sha256HexOfFile(cached[0]), assets::Sha256HexOfFile(remote() / file));
}

// The DLC check clears the older versions of a bundle right before downloading it.
TEST_F(ContentDownloadTest, ClearingCachedVersionsBeforeADownloadKeepsItsResume) {
  const std::string file = RemoteFile("datas_assets_all_");
  const auto size = static_cast<std::int64_t>(fs::file_size(remote() / file));
  const std::int64_t cut = size / 3;
  server_.CutOnceAfter(file, cut);

  auto& content = StartRemote();
  Update(content);
  auto first = content.DownloadDependenciesAsync({kNoise});
  Await(first);
  ASSERT_EQ(first.Status(), OperationStatus::Failed);
  // The noise file is known to the packaged catalog and to the update, so several locations can
  // come back. The first one leads to the bundle whose download was cut.
  auto where = content.LoadResourceLocationsAsync({kNoise});
  Await(where);
  ASSERT_FALSE(where.Result().empty());
  ASSERT_EQ(where.Result()[0]->dependencies.size(), 1U) << "the update's location comes first";
  const std::string bundle = where.Result()[0]->dependencies[0]->data->bundleName;
  // A second version of the same bundle is entered under another hash. ClearBundle then has a
  // finished version to remove, while the wanted version has nothing but its partial file.
  const fs::path old = content.cache().PartialPath(bundle, "00000000000000000000000000000000");
  WriteFile(old, "an older version");
  content.cache().Enter(old, bundle, "00000000000000000000000000000000");

  EXPECT_TRUE(content.cache().ClearBundle(bundle));
  auto second = content.DownloadDependenciesAsync({kNoise});
  Await(second);
  ASSERT_EQ(second.Status(), OperationStatus::Succeeded) << second.OperationException();
  const auto ranges = server_.Ranges(file);
  ASSERT_EQ(ranges.size(), 2U);
  EXPECT_EQ(ranges[1], "bytes=" + std::to_string(cut) + "-");
  const auto cached = CachedDataFiles();
  // One file means that the older version is gone and the new one is in. The range above shows
  // that the partial file outlived the clearing.
  ASSERT_EQ(cached.size(), 1U);
  EXPECT_EQ(assets::Sha256HexOfFile(cached[0]), assets::Sha256HexOfFile(remote() / file));
}

TEST_F(ContentDownloadTest, PartialFileTheServerCannotContinueIsDropped) {
  const std::string file = RemoteFile("datas_assets_all_");
  const std::string whole = ReadFile(remote() / file);
  // The server holds a shorter file than the catalog names: the first pass keeps what came, the
  // second learns that the server has nothing after it, the third starts over.
  WriteFile(remote() / file, whole.substr(0, whole.size() / 2));
  auto& content = StartRemote();
  Update(content);
  const std::vector<std::string> keys = {kNoise};
  auto first = content.DownloadDependenciesAsync(keys);
  Await(first);
  EXPECT_THAT(first.OperationException(), HasSubstr("ended after"));
  auto second = content.DownloadDependenciesAsync(keys);
  Await(second);
  // Status 416 means that the range cannot be satisfied. If half the file is 300000 bytes, its
  // last offset is 299999, and a request from 300000 on starts past the end.
  EXPECT_THAT(second.OperationException(), HasSubstr("HTTP 416"));
  // The full file is put back before the third pass. The empty range expected there shows that the
  // refused partial file was dropped, as a kept one would have asked for the second half again.
  WriteFile(remote() / file, whole);
  auto third = content.DownloadDependenciesAsync(keys);
  Await(third);
  EXPECT_EQ(third.Status(), OperationStatus::Succeeded) << third.OperationException();
  const auto ranges = server_.Ranges(file);
  ASSERT_EQ(ranges.size(), 3U);
  EXPECT_EQ(ranges[1], "bytes=" + std::to_string(whole.size() / 2) + "-");
  EXPECT_EQ(ranges[2], "");
}

TEST_F(ContentDownloadTest, CachedFileCutShortIsDownloadedAgain) {
  auto& content = StartRemote();
  Update(content);
  auto first = content.DownloadDependenciesAsync({kNoise});
  Await(first);
  ASSERT_EQ(first.Status(), OperationStatus::Succeeded) << first.OperationException();
  const auto cached = CachedDataFiles();
  ASSERT_EQ(cached.size(), 1U);
  const auto whole = fs::file_size(cached[0]);
  // What a power loss can leave of a file renamed before the disk had its data.
  fs::resize_file(cached[0], whole / 2);

  auto& again = StartRemote();
  Update(again);
  auto size = again.GetDownloadSizeAsync({kNoise});
  Await(size);
  // The whole length is due again: the half that is left counts neither as a cached bundle nor as
  // a start to resume from.
  EXPECT_EQ(size.Result(), static_cast<std::int64_t>(whole));
  auto second = again.DownloadDependenciesAsync({kNoise});
  Await(second);
  ASSERT_EQ(second.Status(), OperationStatus::Succeeded) << second.OperationException();
  // The path noted before the damage still holds, because bundle name and hash have not changed.
  EXPECT_EQ(assets::Sha256HexOfFile(cached[0]),
            assets::Sha256HexOfFile(remote() / RemoteFile("datas_assets_all_")));
}

TEST_F(ContentDownloadTest, StallingServerFailsTheDownload) {
  const std::string file = RemoteFile("datas_assets_all_");
  server_.Stall(file);
  // One second instead of the default 20 keeps the wait for the stall short.
  auto& content = StartRemote(1);
  Update(content);
  auto download = content.DownloadDependenciesAsync({kNoise});
  Await(download);
  EXPECT_EQ(download.Status(), OperationStatus::Failed);
  EXPECT_THAT(download.OperationException(), HasSubstr("datas_assets_all"));
  EXPECT_THAT(CachedDataFiles(), IsEmpty());
}

TEST_F(ContentDownloadTest, UnknownCertificateIsRefused) {
  // Takes back what the constructor set, and must come before the content system makes its first
  // request. The check then has to end as Failed, not as a success with an empty list, which would
  // read as "nothing new".
  web::TlsTrust::SetExtraCaFile({});
  auto& content = StartRemote();
  auto check = content.CheckForCatalogUpdates();
  Await(check);
  EXPECT_EQ(check.Status(), OperationStatus::Failed);
  EXPECT_THAT(check.OperationException(), HasSubstr("certificate"));
}

TEST_F(ContentDownloadTest, CatalogWithAPathEscapingBundleNameIsRefusedAndNothingWritten) {
  std::string catalog = ReadFile(remote() / "catalog.json");
  const std::string name = "\"bundleName\":\"datas_assets_all\"";
  // If the catalog's spelling changes and the name is not found, replace throws std::out_of_range,
  // so the test cannot pass on an unaltered catalog.
  catalog.replace(catalog.find(name), name.size(), "\"bundleName\":\"../../../escape\"");
  WriteFile(remote() / "catalog.json", catalog);
  // The hash is published anew for the altered text. Otherwise the update would stop at the hash
  // comparison and the bundle name would not be looked at.
  WriteFile(remote() / "catalog.hash",
            assets::Sha256Hex(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(catalog.data()), catalog.size())));
  auto& content = StartRemote();
  auto update = content.UpdateCatalogs({});
  Await(update);
  EXPECT_EQ(update.Status(), OperationStatus::Failed);
  EXPECT_THAT(update.OperationException(), HasSubstr("would leave the cache folder"));
  EXPECT_FALSE(fs::exists(content.DownloadedCatalogFolder()));
  EXPECT_FALSE(fs::exists(temp_ / "escape"));
}

TEST_F(ContentDownloadTest, CatalogThatDoesNotMatchItsHashChangesNothing) {
  // 64 hex digits are the right length for a SHA-256, so the hash is well formed and just belongs
  // to other contents.
  WriteFile(remote() / "catalog.hash", std::string(64, 'a'));
  auto& content = StartRemote();
  auto update = content.UpdateCatalogs({});
  Await(update);
  EXPECT_THAT(update.OperationException(), HasSubstr("does not match its published hash"));
  EXPECT_FALSE(fs::exists(content.DownloadedCatalogFolder()));
  EXPECT_EQ(ScriptText(content), "print('packaged')\n");
}

TEST_F(ContentDownloadTest, AssetOfAMissingRemoteBundleIsDownloadedFirst) {
  // An application whose packaged catalog names remote bundles (content left out of the package).
  fs::remove_all(app());
  // The application folder keeps nothing but the remote catalog, whose bundles are named by their
  // address on the server.
  fs::create_directories(app());
  fs::copy_file(remote() / "catalog.json", app() / "catalog.json");
  auto& content = StartRemote();
  // No check, update or download is asked for here; the load itself has to fetch the bundle. The
  // script at the end comes from another bundle and is fetched the same way, after the count of
  // cached files was taken.
  auto levels = content.LoadAssetAsync(kLevels);
  Await(levels);
  ASSERT_EQ(levels.Status(), OperationStatus::Succeeded) << levels.OperationException();
  EXPECT_EQ(CachedDataFiles().size(), 1U);
  EXPECT_EQ(server_.Requests(RemoteFile("datas_assets_all_")), 1);
  EXPECT_EQ(ScriptText(content), "print('updated')\n");
}

}  // namespace
