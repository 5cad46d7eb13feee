#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

#include "hot_update_fixture.hpp"
#include "support/child_process.hpp"
#include "support/eventually.hpp"

namespace e2e_test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr const char* kHotfixScene = "HotFixBehaviour HotFixBehaviour, Start";
constexpr const char* kDownloadFailed = "CheckHotFix fail, re-download";
constexpr const char* kStartedOnLocal =
    "CheckHotFix the download failed in this run, starting with local content";
constexpr const char* kResumed = "CheckHotFix DownloadAssetKey is Downloading";

// The Range header of the first request in `log` for `file`; empty when it had none.
std::string FirstRange(const std::string& log, const std::string& file) {
  const std::regex request("GET /pilewise/Release/" + file + R"(( \(bytes=(\d+)-\))? -> )");
  std::smatch found;
  if (!std::regex_search(log, found, request)) return "(no request)";
  return found[2].str();
}

TEST_F(HotUpdateEndToEnd, AnUpdateIsDownloadedVerifiedAndStartedThenUsedFromTheCache) {
  const auto serve = Serve();
  ASSERT_FALSE(serve->base().empty());
  PublishUpdate(serve->base());

  const auto first = Run(serve->base());
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_THAT(first.output, HasSubstr(kHotfixScene));
  EXPECT_THAT(first.output, HasSubstr("HotFixBehaviour CheckHotFix download complete!"));
  EXPECT_THAT(first.output, HasSubstr("HotFixBehaviour CheckHotFix hotfix complete"));
  // The check sent the device to the update before any script ran, so the old scripts never
  // start in this run, and the new ones start once, on the new data.
  EXPECT_THAT(GameStarts(first.output), ElementsAre("v2/v2")) << first.output;
  const std::string bundle = RemoteDataBundle().filename().string();
  EXPECT_EQ(CountRequests(serve->RequestLog(), bundle), 1);
  EXPECT_EQ(testing_support::ReadTextFile(DataBundleCached()),
            testing_support::ReadTextFile(RemoteDataBundle()));

  const auto second = Run(serve->base());
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_THAT(second.output, Not(HasSubstr(kHotfixScene)));
  EXPECT_THAT(second.output,
              HasSubstr(std::string("CheckHotFix luaConfigCodeVerison : ") + kNewCodeVersion));
  EXPECT_THAT(GameStarts(second.output), ElementsAre("v2/v2")) << second.output;
  EXPECT_EQ(CountRequests(serve->RequestLog(), ".bundle"), 2) << "no bundle is fetched again";
}

TEST_F(HotUpdateEndToEnd, ADownloadCutHalfWayIsResumedWithARangeRequestAtTheNextStart) {
  // Between the catalog's size and the data bundle's, and more than half of the bundle, so
  // that one resumed request brings the rest.
  constexpr int kCut = 300000;
  const auto serve = Serve({"--cut-after", std::to_string(kCut)});
  ASSERT_FALSE(serve->base().empty());
  PublishUpdate(serve->base());
  const std::string bundle = RemoteDataBundle().filename().string();

  // The failed pass goes back to "Game" with "DownloadAsset" still 0; the check there starts
  // the game on what the device has rather than sending it straight back (which, for a bundle
  // that never arrives whole, would never end), so the resume happens at the next start.
  const auto cut = Run(serve->base());
  EXPECT_EQ(cut.exitCode, 0) << cut.output;
  EXPECT_THAT(cut.output, HasSubstr(kDownloadFailed));
  EXPECT_THAT(cut.output, HasSubstr(kStartedOnLocal));
  EXPECT_THAT(GameStarts(cut.output), ElementsAre("v1/v1")) << cut.output;
  EXPECT_EQ(FirstRange(serve->RequestLog(), bundle), "");
  ASSERT_TRUE(fs::exists(DataBundlePartial()));
  EXPECT_EQ(fs::file_size(DataBundlePartial()), kCut);

  const auto logBefore = serve->RequestLog().size();
  const auto resumed = Run(serve->base());
  EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
  EXPECT_THAT(resumed.output, HasSubstr(kResumed));
  EXPECT_THAT(resumed.output, HasSubstr("HotFixBehaviour CheckHotFix hotfix complete"));
  EXPECT_THAT(GameStarts(resumed.output), ElementsAre("v2/v2")) << resumed.output;
  EXPECT_EQ(FirstRange(serve->RequestLog().substr(logBefore), bundle), std::to_string(kCut));
  EXPECT_THAT(PartialDownloads(), IsEmpty());
}

TEST_F(HotUpdateEndToEnd, AHostKilledDuringADownloadResumesItAtTheNextStart) {
  // A large bundle, and a server that cuts it half-way: the partial file appears as the
  // transfer begins and stays after the cut, so the kill always lands with the download
  // unfinished, most often while bytes are still arriving.
  constexpr std::size_t kLarge = std::size_t{24} << 20;
  auto cutting = Serve({"--cut-after", std::to_string(kLarge / 2)}, "cutting");
  ASSERT_FALSE(cutting->base().empty());
  const std::string base = cutting->base();
  PublishUpdate(base, kLarge);

  {
    testing_support::ChildProcess host(std::getenv("PILEWISE_BINARY"), RunArguments(base),
                                       path("killed.txt"), path("killed.txt"));
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(testing_support::Eventually(
        [this] {
          std::error_code error;
          return fs::file_size(DataBundlePartial(), error) > 0 && !error;
        },
        std::chrono::seconds(30)))
        << testing_support::ReadTextFile(path("killed.txt"));
    host.Signal(SIGKILL);
    EXPECT_EQ(host.Wait(10), -1);
    EXPECT_EQ(host.termSignal(), SIGKILL);
  }
  const auto killed = testing_support::ReadTextFile(path("killed.txt"));
  EXPECT_THAT(GameStarts(killed), Not(testing::Contains("v2/v1")));
  EXPECT_THAT(GameStarts(killed), Not(testing::Contains("v1/v2")));
  ASSERT_TRUE(fs::exists(DataBundlePartial()));
  const auto kept = fs::file_size(DataBundlePartial());
  EXPECT_LT(kept, fs::file_size(RemoteDataBundle()));

  // The same address without the fault, as a server that was fixed.
  const int port = cutting->port();
  EXPECT_EQ(cutting->Stop(), 0);
  const auto good = Serve({"--port", std::to_string(port)}, "good");
  ASSERT_EQ(good->base(), base) << good->RequestLog();
  const auto resumed = Run(base);
  EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
  EXPECT_THAT(resumed.output, HasSubstr(kResumed));
  EXPECT_THAT(GameStarts(resumed.output), ElementsAre("v2/v2")) << resumed.output;
  EXPECT_EQ(FirstRange(good->RequestLog(), RemoteDataBundle().filename().string()),
            std::to_string(kept));
  EXPECT_THAT(PartialDownloads(), IsEmpty());
}

TEST_F(HotUpdateEndToEnd, ACorruptedBundleIsRefusedAndTheUpdateCompletedAtALaterStart) {
  auto corrupting = Serve({"--corrupt-bundles"}, "corrupting");
  ASSERT_FALSE(corrupting->base().empty());
  const std::string base = corrupting->base();
  PublishUpdate(base);

  const auto refused = Run(base);
  EXPECT_EQ(refused.exitCode, 0) << refused.output;
  EXPECT_THAT(refused.output, HasSubstr("SHA-256 mismatch"));
  EXPECT_THAT(refused.output, HasSubstr(kStartedOnLocal));
  // Whatever arrived whole of the new build stays unused while the rest is missing.
  EXPECT_THAT(GameStarts(refused.output), ElementsAre("v1/v1")) << refused.output;
  EXPECT_THAT(PartialDownloads(), IsEmpty()) << "a refused download is not kept to resume from";
  EXPECT_FALSE(fs::exists(DataBundleCached()));
  EXPECT_EQ(CountRequests(corrupting->RequestLog(), RemoteDataBundle().filename().string()), 1)
      << "one download per start, not one after another";

  const int port = corrupting->port();
  EXPECT_EQ(corrupting->Stop(), 0);
  const auto good = Serve({"--port", std::to_string(port)}, "good");
  ASSERT_EQ(good->base(), base) << good->RequestLog();
  const auto completed = Run(base);
  EXPECT_EQ(completed.exitCode, 0) << completed.output;
  EXPECT_THAT(completed.output, HasSubstr(kResumed));
  EXPECT_THAT(completed.output, HasSubstr("HotFixBehaviour CheckHotFix hotfix complete"));
  EXPECT_THAT(GameStarts(completed.output), ElementsAre("v2/v2")) << completed.output;
}

}  // namespace
}  // namespace e2e_test
