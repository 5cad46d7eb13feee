#include <benchmark/benchmark.h>
#include <httplib.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/content_catalog.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/assets/find_bundle_by_prefix.hpp"
#include "platform/engine/engine.hpp"
#include "support/plain_bundle_fetch.hpp"
#include "support/ratio_reporter.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kTextAssets = 1000;
constexpr std::size_t kTextBytes = 2048;
constexpr int kBundles = 200;
// 256 KiB each, so the 200 bundles come to 50 MiB per pass.
constexpr std::size_t kBundleBytes = std::size_t{256} * 1024;
// Used by both download benchmarks, so that neither gains from more parallel transfers.
constexpr int kConcurrent = 6;

// Made once per process with a random number in its name, so that two runs at the same time do not
// share files.
fs::path Scratch() {
  static const fs::path folder = [] {
    auto path = fs::temp_directory_path() /
                ("pilewise-bench-content-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The relative path a text is packed from is also the address it is loaded by and its entry name
// in the archive, so all three uses go through this function.
std::string Address(int i) { return "Assets/LuaScripts/texts/t" + std::to_string(i) + ".lua.txt"; }

// 1,000 texts of 2 KiB (script-like, so they compress as scripts do) packed as one bundle.
const fs::path& TextContent() {
  static const fs::path packaged = [] {
    const fs::path source = Scratch() / "texts-src";
    // A fixed seed keeps the texts comparable from run to run.
    std::mt19937 random(1);
    for (int i = 0; i < kTextAssets; ++i) {
      std::string text;
      while (text.size() < kTextBytes) {
        text += "local v" + std::to_string(random() % 1000) + " = " +
                std::to_string(random() % 100000) + "\n";
      }
      // Whole lines overshoot the target, so the text is cut to exactly 2048 bytes, possibly in
      // the middle of a line.
      text.resize(kTextBytes);
      Write(source / Address(i), text);
    }
    const fs::path out = Scratch() / "texts-app";
    assets::ContentPacker::Pack(source, out);
    return out;
  }();
  return packaged;
}

// The measured side: every text loaded through the content system, frames stepped until all
// are in, then every load released (which unloads the bundle, so each pass opens it again).
void BM_ContentLoadTexts(benchmark::State& state) {
  // Engine, content system and address list are prepared before the loop and do not count towards
  // the time.
  engine::Engine engine;
  assets::ContentSettings settings;
  settings.packagedContent = TextContent();
  settings.persistentData = Scratch() / "texts-data";
  assets::ContentSystem content(engine, settings);
  auto init = content.InitializeAsync();
  while (!init.isDone()) engine.Step(0.0);
  std::vector<std::string> addresses;
  for (int i = 0; i < kTextAssets; ++i) addresses.push_back(Address(i));
  // Sized once and reused, so the passes do not pay for growing the vector.
  std::vector<assets::Handle<std::shared_ptr<engine::Object>>> handles(kTextAssets);
  for (auto _ : state) {
    for (int i = 0; i < kTextAssets; ++i) {
      handles[static_cast<std::size_t>(i)] =
          content.LoadAssetAsync(addresses[static_cast<std::size_t>(i)]);
    }
    while (!handles.back().isDone()) engine.Step(0.0);
    for (auto& handle : handles) {
      // Checked for each text: a pass with a failed load would be too quick and must not count as
      // a result.
      if (handle.Status() != assets::OperationStatus::Succeeded) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(handle.Result().get());
      handle.Release();
    }
  }
}
BENCHMARK(BM_ContentLoadTexts)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The baseline: the same bytes read with libzip by hand, the archive opened once per pass.
void BM_LibzipReadTexts(benchmark::State& state) {
  const auto bundle =
      assets::FindBundleByPrefix(TextContent() / "Android", "luascripts_assets_all_");
  std::vector<std::string> addresses;
  for (int i = 0; i < kTextAssets; ++i) addresses.push_back(Address(i));
  for (auto _ : state) {
    int error = 0;
    // The same consistency check the content system asks for on bundles from outside.
    zip_t* archive = zip_open(bundle->c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    for (const auto& address : addresses) {
      const zip_int64_t index = zip_name_locate(archive, address.c_str(), 0);
      zip_stat_t stat;
      zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
      // One spare byte, so the last read asks for more than the entry holds: only a read that
      // meets the end makes libzip check the entry's CRC, which content from outside needs.
      std::vector<std::uint8_t> bytes(stat.size + 1);
      zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
      std::size_t filled = 0;
      zip_int64_t got = 0;
      while ((got = zip_fread(file, bytes.data() + filled, bytes.size() - filled)) > 0) {
        filled += static_cast<std::size_t>(got);
      }
      if (got < 0 || filled != stat.size) state.SkipWithError("read failed");
      zip_fclose(file);
      benchmark::DoNotOptimize(bytes.data());
    }
    zip_discard(archive);
  }
}
BENCHMARK(BM_LibzipReadTexts)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// 200 bundles of 256 KiB of noise, served from memory by a loopback HTTP server.
class BundleServer {
 public:
  BundleServer() {
    std::mt19937 random(2);
    for (int i = 0; i < kBundles; ++i) {
      std::string bytes(kBundleBytes, '\0');
      for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFFU);
      files_.push_back(std::move(bytes));
    }
    server_.Get(R"(/b/(\d+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                  const auto& bytes = files_.at(std::stoul(request.matches[1]));
                  response.set_content(bytes, "application/octet-stream");
                });
    // Without it, a response's last small segment can wait for the client's delayed ack.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BundleServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(int i) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/b/" + std::to_string(i);
  }
  const std::string& File(int i) const { return files_.at(static_cast<std::size_t>(i)); }

 private:
  std::vector<std::string> files_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// One server for both download benchmarks, started on first use and stopped when the process ends.
BundleServer& Server() {
  static BundleServer server;
  return server;
}

// Appended rather than added: GCC 12 warns wrongly about a literal plus a temporary string.
std::string BundleName(int i) { return std::string("b").append(std::to_string(i)); }

// A packaged catalog that names the 200 bundles as remote ones.
const fs::path& RemoteCatalog() {
  static const fs::path app = [] {
    std::vector<assets::ResourceLocationPtr> locations;
    for (int i = 0; i < kBundles; ++i) {
      const std::string& bytes = Server().File(i);
      const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size());
      auto location = std::make_shared<assets::ResourceLocation>();
      const std::string name = BundleName(i);
      const std::string hash = assets::Md5Hex(view);
      location->primaryKey = name + "_" + hash + ".bundle";
      location->internalId = Server().Url(i);
      location->providerId = assets::kBundleProvider;
      location->keys = {location->primaryKey, "all"};
      location->data = assets::BundleRequest{name, hash, bytes.size(), assets::Sha256Hex(view)};
      locations.push_back(std::move(location));
    }
    const fs::path folder = Scratch() / "remote-app";
    Write(folder / "catalog.json",
          assets::ContentCatalog::Write(assets::ResourceLocator("pilewise", locations)));
    return folder;
  }();
  return app;
}

// The measured side: the 200 bundles downloaded into an empty cache, each checked against its
// SHA-256 and moved into place, frames stepped until the download is done.
void BM_ContentDownloadBundles(benchmark::State& state) {
  engine::Engine engine;
  assets::ContentSettings settings;
  settings.packagedContent = RemoteCatalog();
  settings.persistentData = Scratch() / "download-data";
  settings.maxConcurrentDownloads = kConcurrent;
  assets::ContentSystem content(engine, settings);
  auto init = content.InitializeAsync();
  while (!init.isDone()) engine.Step(0.0);
  for (auto _ : state) {
    // Emptying the cache is left out of the time, yet has to happen each pass: bundles already in
    // the cache would leave nothing to download.
    state.PauseTiming();
    content.cache().Clear();
    state.ResumeTiming();
    auto download = content.DownloadDependenciesAsync(std::vector<std::string>{"all"});
    while (!download.isDone()) {
      engine.Step(0.0);
      content.WaitForDownloads(50);
    }
    // The operation is read before Release, after which the handle should no longer be used.
    if (download.Status() != assets::OperationStatus::Succeeded) {
      state.SkipWithError(download.OperationException().c_str());
    }
    download.Release();
  }
}
// Real time is what counts here, since most of a download is spent waiting, which CPU time does
// not show.
BENCHMARK(BM_ContentDownloadBundles)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::vector<bench_support::PlainBundle> PlainBundles(const fs::path& folder) {
  std::vector<bench_support::PlainBundle> bundles;
  for (int i = 0; i < kBundles; ++i) {
    const std::string& bytes = Server().File(i);
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    bundles.push_back({Server().Url(i), bytes.size(), assets::Sha256Hex(view),
                       folder / BundleName(i) / assets::Md5Hex(view)});
  }
  return bundles;
}

// The baseline: the same bundles fetched by hand as any careful client would, as many at once,
// each hashed and written off the transfer thread into a folder of its own, checked against its
// size and SHA-256 and renamed into place.
void BM_PlainCurlDownload(benchmark::State& state) {
  const fs::path folder = Scratch() / "plain-download";
  const auto bundles = PlainBundles(folder);
  for (auto _ : state) {
    // Into an empty folder each pass, as the cache is emptied on the measured side.
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
    const std::string error = bench_support::PlainFetchBundles(bundles, kConcurrent);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_PlainCurlDownload)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same transfers on as many connections, with the bytes dropped as they arrive.
void BM_CurlTransferFloor(benchmark::State& state) {
  const auto bundles = PlainBundles(Scratch() / "unused");
  for (auto _ : state) {
    if (bench_support::PlainFetchDiscarding(bundles, kConcurrent) != kBundles) {
      state.SkipWithError("a transfer failed");
    }
  }
}
BENCHMARK(BM_CurlTransferFloor)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  using bench_support::Median;
  bench_support::PrintRatio("content.load_overhead", Median("BM_ContentLoadTexts"),
                            Median("BM_LibzipReadTexts"), 1.5);
  bench_support::PrintRatio("content.download_overhead",
                            bench_support::RealTimeMedian("BM_ContentDownloadBundles"),
                            bench_support::RealTimeMedian("BM_PlainCurlDownload"), 1.3);
  bench_support::PrintRatio("content.download_vs_floor",
                            bench_support::RealTimeMedian("BM_ContentDownloadBundles"),
                            bench_support::RealTimeMedian("BM_CurlTransferFloor"), 1.6);
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
