#include "platform/assets/bundle_downloader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "content_server.hpp"
#include "download_bytes.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/web/tls_trust.hpp"
#include "support/temp_dir.hpp"
#include "zip_fixture.hpp"

namespace {

using assets::BundleDownloader;
using assets::BundleRequest;
using assets_test::ReadFile;
using assets_test::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1024} * 1024;

using assets_test::Noise;
using assets_test::Sha256;

// Bundles served over HTTPS from a folder, fetched into a cache of their own.
class BundleDownloaderTest : public ::testing::Test {
 protected:
  BundleDownloaderTest() : server_(temp_ / "remote"), cache_(temp_ / "cache") {
    fs::create_directories(temp_ / "remote");
    web::TlsTrust::SetExtraCaFile(server_.CaFile());
  }
  // The authority is set through a static function, so without this it would still be in place for
  // the next test in the process.
  ~BundleDownloaderTest() override { web::TlsTrust::SetExtraCaFile({}); }

  // Puts `bytes` on the server as bundle `name` and gives the request the catalog would make.
  BundleRequest Publish(const std::string& name, const std::string& bytes) {
    WriteFile(temp_ / "remote" / name, bytes);
    // The hash is the MD5 of the name, not of the content, so one name gives the same cache path
    // whatever its bytes are. The content is covered by the SHA-256 in the last field.
    std::string hash =
        assets::Md5Hex(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    return BundleRequest{name, hash, bytes.size(), Sha256(bytes)};
  }

  std::string Url(const std::string& name) const { return server_.BaseUrl() + name; }

  // Moves the downloads on until nothing is left (a guard of some seconds fails the test).
  static void Drain(BundleDownloader& downloader) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!downloader.idle() && std::chrono::steady_clock::now() < until) {
      downloader.Perform();
      downloader.Wait(10);
    }
    // The loop also ends when the time is up, so idle is asked once more to tell the two endings
    // apart.
    EXPECT_TRUE(downloader.idle()) << "downloads still running after the guard";
  }

  // Declared first because the server and the cache are built from paths below it. Members are
  // destroyed in reverse order, so the folder also outlives both.
  testing_support::TempDir temp_;
  assets_test::ContentServer server_;
  assets::DownloadCache cache_;
};

TEST_F(BundleDownloaderTest, AResumedLargeBundleIsHashedOverItsKeptPrefixAndTheRest) {
  // 5 MiB and 3 bytes make 5242883, so with 2000001 bytes kept the server has 3242882 left to
  // send.
  const std::string bytes = Noise(5 * kMiB + 3, 1);
  const auto request = Publish("big", bytes);
  const std::size_t kept = 2000001;  // not on any boundary of pieces, blocks or digest
  WriteFile(cache_.PartialPath(request.bundleName, request.hash), bytes.substr(0, kept));
  BundleDownloader downloader(cache_, 4, 20);
  std::vector<std::string> results;
  downloader.Fetch(request, Url("big"),
                   [&](const std::string& error) { results.push_back(error); });
  Drain(downloader);
  EXPECT_THAT(results, ElementsAre(""));
  // The whole list is compared, which also proves that there was a single request. Offsets start
  // at 0, so byte 2000001 is the first one not kept.
  EXPECT_THAT(server_.Ranges("big"), ElementsAre("bytes=" + std::to_string(kept) + "-"));
  EXPECT_EQ(ReadFile(cache_.DataPath(request.bundleName, request.hash)), bytes);
  EXPECT_FALSE(fs::exists(cache_.PartialPath(request.bundleName, request.hash)));
}

TEST_F(BundleDownloaderTest, AKeptPrefixThatDoesNotMatchIsCaughtAndDropped) {
  const std::string bytes = Noise(3 * kMiB, 2);
  const auto request = Publish("big", bytes);
  std::string kept = bytes.substr(0, kMiB);
  // Flips one bit inside the first MiB, which a resume does not fetch again. The final length is
  // still right, so the damage shows only in the digest over the whole file.
  kept[12345] = static_cast<char>(kept[12345] ^ 0x10);
  WriteFile(cache_.PartialPath(request.bundleName, request.hash), kept);
  BundleDownloader downloader(cache_, 4, 20);
  std::vector<std::string> results;
  downloader.Fetch(request, Url("big"),
                   [&](const std::string& error) { results.push_back(error); });
  Drain(downloader);
  ASSERT_EQ(results.size(), 1U);
  EXPECT_THAT(results[0], HasSubstr("SHA-256 mismatch"));
  EXPECT_FALSE(fs::exists(cache_.DataPath(request.bundleName, request.hash)));
  // If the bad prefix stayed, a later try would resume from it and fail the same way.
  EXPECT_FALSE(fs::exists(cache_.PartialPath(request.bundleName, request.hash)));
}

// The kept length equals the size in the request, so nothing is left to fetch. The callback must
// still come and the file must still move to the data path.
TEST_F(BundleDownloaderTest, APartialFileHoldingEveryByteIsCheckedWithoutARequest) {
  const std::string bytes = Noise(300000, 3);
  const auto request = Publish("whole", bytes);
  WriteFile(cache_.PartialPath(request.bundleName, request.hash), bytes);
  BundleDownloader downloader(cache_, 4, 20);
  std::vector<std::string> results;
  downloader.Fetch(request, Url("whole"),
                   [&](const std::string& error) { results.push_back(error); });
  Drain(downloader);
  EXPECT_THAT(results, ElementsAre(""));
  EXPECT_EQ(server_.Requests("whole"), 0);
  EXPECT_EQ(ReadFile(cache_.DataPath(request.bundleName, request.hash)), bytes);
}

// More bytes at once than the writer may hold: transfers pause and go on, and every bundle
// still arrives whole.
TEST_F(BundleDownloaderTest, ManyLargeBundlesAtOnceAllArriveWhole) {
  std::vector<std::string> wholes;
  std::vector<BundleRequest> requests;
  for (unsigned i = 0; i < 8; ++i) {
    // Sizes run from 3145728 to 3152728 bytes and the second Noise argument differs per bundle, so
    // bytes written to the wrong bundle's file would be noticed.
    wholes.push_back(Noise(3 * kMiB + std::size_t{i} * 1000, 10 + i));
    requests.push_back(Publish("b" + std::to_string(i), wholes.back()));
  }
  BundleDownloader downloader(cache_, 6, 20);
  std::vector<std::string> results;
  for (const auto& request : requests) {
    downloader.Fetch(request, Url(request.bundleName),
                     [&](const std::string& error) { results.push_back(error); });
  }
  Drain(downloader);
  // The entries are all equal, so the order in which the bundles finish does not matter, only that
  // each calls back once.
  EXPECT_EQ(results, std::vector<std::string>(requests.size(), ""));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(ReadFile(cache_.DataPath(requests[i].bundleName, requests[i].hash)), wholes[i])
        << requests[i].bundleName;
  }
}

// Ending the downloader mid-transfer keeps every byte received (so the next start resumes
// after it), calls back nothing and leaves no thread behind.
TEST_F(BundleDownloaderTest, EndingMidTransferKeepsEveryByteReceivedForTheNextStart) {
  const std::string bytes = Noise(2 * kMiB, 4);
  const auto request = Publish("slow", bytes);
  server_.SetPieceDelayMs(3);
  std::vector<std::string> results;
  // Held outside the inner block because the byte count is read after the downloader has been
  // destroyed.
  std::shared_ptr<const BundleDownloader::Progress> progress;
  {
    BundleDownloader downloader(cache_, 4, 20);
    progress = downloader.Fetch(request, Url("slow"),
                                [&](const std::string& error) { results.push_back(error); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (progress->bytes < 300000 && std::chrono::steady_clock::now() < until) {
      downloader.Perform();
      downloader.Wait(10);
    }
    ASSERT_GE(progress->bytes, 300000);
    // With all 2097152 bytes in, nothing would be in flight when the block ends and the test would
    // prove nothing about stopping.
    ASSERT_LT(progress->bytes, static_cast<std::int64_t>(bytes.size()));
  }
  EXPECT_THAT(results, IsEmpty());
  // Read only after the destructor has run, so that bytes which came in after the loop's last look
  // are counted too.
  const auto kept = static_cast<std::size_t>(progress->bytes);
  EXPECT_EQ(ReadFile(cache_.PartialPath(request.bundleName, request.hash)), bytes.substr(0, kept));

  server_.SetPieceDelayMs(0);
  BundleDownloader again(cache_, 4, 20);
  again.Fetch(request, Url("slow"), [&](const std::string& error) { results.push_back(error); });
  Drain(again);
  EXPECT_THAT(results, ElementsAre(""));
  EXPECT_THAT(server_.Ranges("slow"), ElementsAre("", "bytes=" + std::to_string(kept) + "-"));
  EXPECT_EQ(ReadFile(cache_.DataPath(request.bundleName, request.hash)), bytes);
}

// A frame loop queues its fetches after the frame's Perform and then waits: the wait itself
// starts them, rather than sleeping its whole length over nothing, and the callbacks still come
// from Perform.
TEST_F(BundleDownloaderTest, AWaitRightAfterAFetchStartsItInsteadOfSleepingThrough) {
  const std::string bytes = Noise(200000, 5);
  const auto request = Publish("soon", bytes);
  BundleDownloader downloader(cache_, 4, 20);
  std::vector<std::string> results;
  downloader.Fetch(request, Url("soon"),
                   [&](const std::string& error) { results.push_back(error); });
  const auto start = std::chrono::steady_clock::now();
  downloader.Wait(20000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_THAT(results, IsEmpty());
  Drain(downloader);
  EXPECT_THAT(results, ElementsAre(""));
}

// An unusable bundle name fails before any transfer starts; a Wait that meets it leaves the
// callback to Perform and returns without waiting.
TEST_F(BundleDownloaderTest, AFetchThatCannotStartIsReportedFromPerformOnly) {
  BundleDownloader downloader(cache_, 4, 20);
  std::vector<std::string> results;
  downloader.Fetch(BundleRequest{"../up", "h", 10, "x"}, Url("up"),
                   [&](const std::string& error) { results.push_back(error); });
  const auto start = std::chrono::steady_clock::now();
  downloader.Wait(20000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_THAT(results, IsEmpty());
  downloader.Perform();
  ASSERT_EQ(results.size(), 1U);
  EXPECT_THAT(results[0], HasSubstr("unsafe bundle name"));
  EXPECT_TRUE(downloader.idle());
}

}  // namespace
