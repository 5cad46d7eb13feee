#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/cached_bundle_check.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/find_bundle_by_prefix.hpp"
#include "support/ratio_reporter.hpp"

// What the first-open check of a cached bundle costs a start: the script bundle is opened and
// its scripts read either way; the check adds one SHA-256 pass over the file.

namespace {

namespace fs = std::filesystem;

constexpr int kScripts = 4000;
constexpr std::size_t kScriptBytes = 2048;

fs::path Scratch() {
  static const fs::path folder = [] {
    auto path = fs::temp_directory_path() /
                ("pilewise-bench-cached-open-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

std::string Address(int i) { return "Assets/LuaScripts/s/s" + std::to_string(i) + ".lua.txt"; }

// 4,000 script-like texts of 2 KiB (8 MiB) packed as the script bundle, with its request.
struct ScriptBundle {
  fs::path file;
  assets::BundleRequest request;
};

const ScriptBundle& Bundle() {
  static const ScriptBundle bundle = [] {
    const fs::path source = Scratch() / "src";
    std::mt19937 random(7);
    for (int i = 0; i < kScripts; ++i) {
      std::string text;
      while (text.size() < kScriptBytes) {
        text += "local v" + std::to_string(random() % 1000) + " = " +
                std::to_string(random() % 100000) + "\n";
      }
      text.resize(kScriptBytes);
      const fs::path path = source / Address(i);
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << text;
    }
    assets::ContentPacker::Pack(source, Scratch() / "app");
    ScriptBundle made;
    made.file =
        *assets::FindBundleByPrefix(Scratch() / "app" / "Android", "luascripts_assets_all_");
    made.request.bundleName = "luascripts_assets_all";
    made.request.size = fs::file_size(made.file);
    made.request.sha256 = assets::Sha256HexOfFile(made.file);
    return made;
  }();
  return bundle;
}

void ReadEveryScript(benchmark::State& state, bool check) {
  const ScriptBundle& bundle = Bundle();
  std::vector<std::string> addresses;
  for (int i = 0; i < kScripts; ++i) addresses.push_back(Address(i));
  for (auto _ : state) {
    if (check) {
      // A fresh check each pass: each pass is the first open of a run.
      assets::CachedBundleCheck first;
      first.Check(bundle.file, bundle.request);
    }
    const auto opened = assets::AssetBundle::LoadFromFile(bundle.file);
    for (const auto& address : addresses) {
      auto text = opened->LoadText(address);
      if (!text) state.SkipWithError("a script is missing");
      benchmark::DoNotOptimize(text->data());
    }
    opened->Unload(true);
  }
}

// The measured side: the start with the check.
void BM_CheckedOpenReadScripts(benchmark::State& state) { ReadEveryScript(state, true); }
// The baseline: the same opening and reading, as a start did before the check.
void BM_OpenReadScripts(benchmark::State& state) { ReadEveryScript(state, false); }

BENCHMARK(BM_CheckedOpenReadScripts)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadScripts)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  auto& reporter = bench_support::RunAll(argc, argv);
  using bench_support::Median;
  bench_support::PrintRatio("cached_open.first_open_check", Median("BM_CheckedOpenReadScripts"),
                            Median("BM_OpenReadScripts"), 1.5);
  const double checked = reporter.NanosPerIteration(Median("BM_CheckedOpenReadScripts"));
  const double plain = reporter.NanosPerIteration(Median("BM_OpenReadScripts"));
  if (checked > 0 && plain > 0) {
    const double mib = static_cast<double>(Bundle().request.size) / (1024.0 * 1024.0);
    bench_support::PrintFigure("cached_open.bundle_size", mib, "MiB");
    bench_support::PrintFigure("cached_open.check_ms_per_mib", (checked - plain) / 1e6 / mib, "ms");
  }
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
