#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/analytics_endpoint.hpp"
#include "analytics/loading_records_service.hpp"
#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/settings_store.hpp"
#include "platform/engine/wall_clock.hpp"
#include "platform/lua/binding_index.hpp"
#include "services/services_setup.hpp"
#include "support/plain_script_host.hpp"
#include "support/plain_update_download.hpp"
#include "support/ratio_reporter.hpp"
#include "support/update_builds.hpp"
#include "support/update_pass.hpp"

namespace {

// Content packed once into a temporary folder for the whole run.
class PackedContent {
 public:
  PackedContent(const std::filesystem::path& source, const std::string& name) {
    folder_ = std::filesystem::temp_directory_path() /
              ("pilewise-bench-" + name + "-" + std::to_string(::getpid()));
    assets::ContentPacker::Pack(source, folder_);
  }
  ~PackedContent() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PackedContent(const PackedContent&) = delete;
  PackedContent& operator=(const PackedContent&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // The packaged bundle whose file name the catalog text gives after `prefix` (its name, the
  // 32-digit hash and ".bundle"), as a host without a content system would find it.
  std::filesystem::path Bundle(const std::string& catalog, std::string_view prefix) const {
    const auto at = catalog.find(prefix);
    if (at == std::string::npos) throw std::runtime_error("the demo content did not pack");
    return folder_ / assets::kPlatformFolder / catalog.substr(at, prefix.size() + 39);
  }

 private:
  std::filesystem::path folder_;
};

const PackedContent& Demo() {
  static const PackedContent demo(PILEWISE_SOURCE_DIR "/content/demo", "demo");
  return demo;
}

// A global script that only returns its tables: what the host itself costs.
const PackedContent& Minimal() {
  static const auto source = [] {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pilewise-bench-minimal-source-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Assets/LuaScripts/global");
    std::ofstream(folder / "Assets/LuaScripts/global/Global.lua.txt")
        << "return { _OnUpdate = function() end }, {}, {}";
    return folder;
  }();
  static const PackedContent minimal(source, "minimal");
  std::error_code ignored;
  std::filesystem::remove_all(source, ignored);
  return minimal;
}

// The "Game" scene document as `pilewise run` holds it: parsed once, in memory.
const nlohmann::json& GameScene() {
  static const nlohmann::json document =
      nlohmann::json::parse(std::ifstream(PILEWISE_SOURCE_DIR "/app/Scenes/Game.scene.json"));
  return document;
}

// Both sides keep their settings in the SQLite store on disk, as a device does.
void OpenSettingsOnDisk() {
  static const auto folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("pilewise-bench-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  engine::PlayerPrefs::Open(folder);
}

// The baseline of a start: the same global script run in a plain lua_State with the same
// loader and hand-written bindings of what it calls (see PlainScriptHost). Teardown is left
// out of the timing, as on the measured side.
void PlainStart(benchmark::State& state, const PackedContent& content) {
  OpenSettingsOnDisk();
  for (auto _ : state) {
    {
      // The host works out both bundle paths from the packaged catalog on every start; so
      // does the baseline, with one plain read of the catalog file.
      std::ifstream file(content.folder() / "catalog.json", std::ios::binary);
      const std::string catalog{std::istreambuf_iterator<char>(file), {}};
      bench_support::PlainScriptHost host(content.Bundle(catalog, assets::kScriptBundlePrefix),
                                          content.Bundle(catalog, assets::kDataBundlePrefix));
      // Today's load count in the settings store, saved as one commit that does not wait for
      // the disk, and the start's three loading rows built and queued for sending, as the
      // host's start does.
      const engine::LocalDateTime now = engine::WallClock::Local();
      std::array<char, 16> dayText{};
      std::snprintf(dayText.data(), dayText.size(), "%04d-%02d-%02d", now.year, now.month, now.day);
      const std::string day = dayText.data();
      const std::string stored = engine::PlayerPrefs::GetString(settings_keys::kLoadingTimes);
      const int count = stored.starts_with(day) ? std::atoi(stored.c_str() + day.size() + 1) : 0;
      engine::PlayerPrefs::SetString(settings_keys::kLoadingTimes,
                                     day + " 00:00:00," + std::to_string(count + 1));
      engine::PlayerPrefs::SaveUnsynced();
      std::vector<std::string> rows;
      for (int stage = 1; stage <= 3; ++stage) {
        nlohmann::ordered_json row = {{"table", "RecordLoading"},
                                      {"userid", engine::Device::Current().deviceUniqueIdentifier},
                                      {"loadingStage", stage},
                                      {"loadingTimes", count + 1},
                                      {"version", engine::Device::Current().applicationVersion}};
        rows.push_back(row.dump());
      }
      benchmark::DoNotOptimize(rows.data());
      host.RunGlobalScript();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
void BM_PlainStart(benchmark::State& state) { PlainStart(state, Demo()); }
BENCHMARK(BM_PlainStart)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_PlainStartMinimalScript(benchmark::State& state) { PlainStart(state, Minimal()); }
BENCHMARK(BM_PlainStartMinimalScript)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// A start that has not reached the script's first update by then has failed.
constexpr int kMaxStartFrames = 600;

// What a start installs before it runs: the bindings, the component registrations, the
// services, and the scene it loads.
struct StartSetup {
  const PackedContent* content;
  const nlohmann::json* scene;
  std::span<const lua::Binding> bindings;
  void (*registerComponents)(engine::ComponentRegistry&);
  void (*installServices)(HostServices&);
};

// From nothing to the global script's first "_OnUpdate": engine, "Game" scene, script host,
// bundles, runtime with the binding surface, the global script, and the same frame's update,
// which ticks the runtime and calls the hook.
void ColdStartToFirstUpdate(benchmark::State& state, const StartSetup& setup) {
  OpenSettingsOnDisk();
  HostServices::Current() = HostServices::StandIns();
  setup.installServices(HostServices::Current());
  XLuaManager::bindings = setup.bindings;
  for (auto _ : state) {
    {
      engine::Engine engine;
      assets::ContentSettings settings;
      settings.packagedContent = setup.content->folder();
      settings.persistentData = engine::Device::Current().persistentDataPath;
      const assets::ContentSystem contentSystem(engine, std::move(settings));
      setup.registerComponents(engine.components());
      engine.sceneLibrary().Add("Game", *setup.scene);
      engine.LoadScene("Game");
      const XLuaManager* host = nullptr;
      for (int frame = 0; host == nullptr || !host->onUpdate; ++frame) {
        if (frame == kMaxStartFrames) {
          state.SkipWithError("the global script's _OnUpdate did not come");
          return;
        }
        engine.Step(1.0 / 60);
        host = XLuaManager::FindInstance();
      }
      state.PauseTiming();
    }
    XLuaManager::ennn.reset();
    state.ResumeTiming();
  }
}

void InstallLoadingRecordsOnly(HostServices& services) { InstallLoadingRecords(services); }

void BM_ColdStartToFirstUpdate(benchmark::State& state) {
  ColdStartToFirstUpdate(state, {&Demo(), &GameScene(), BindingSurface(), &RegisterCoreComponents,
                                 &InstallLoadingRecordsOnly});
}
BENCHMARK(BM_ColdStartToFirstUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_ColdStartMinimalScript(benchmark::State& state) {
  ColdStartToFirstUpdate(state, {&Minimal(), &GameScene(), BindingSurface(),
                                 &RegisterCoreComponents, &InstallLoadingRecordsOnly});
}
BENCHMARK(BM_ColdStartMinimalScript)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// The platform's types and the script host's own classes: the binding surface up to AppConfig.
std::span<const lua::Binding> ScriptHostBindings() {
  const auto surface = BindingSurface();
  const auto appConfig = std::find_if(surface.begin(), surface.end(), [](const lua::Binding& b) {
    return b.globals == "AppConfig";
  });
  if (appConfig == surface.end()) throw std::runtime_error("the binding surface has no AppConfig");
  return surface.first(static_cast<std::size_t>(appConfig - surface.begin()) + 1);
}

void InstallNothing(HostServices& /*services*/) {}

// Every subsystem's services but the version check's, which would make the start wait on a
// server: the loading records and the SDK and advertising services.
void InstallEverySubsystemButTheVersionCheck(HostServices& services) {
  InstallLoadingRecords(services);
  InstallServices(services);
}

// Both sides of the subsystem ratio load the "Game" scene, whose objects start the script host,
// and so register its components; they differ in what the subsystems install: every subsystem's
// bindings and services here (the version check's stand-in kept).
void BM_ColdStartEverySubsystem(benchmark::State& state) {
  ColdStartToFirstUpdate(state,
                         {&Minimal(), &GameScene(), BindingSurface(), &RegisterCoreComponents,
                          &InstallEverySubsystemButTheVersionCheck});
}
BENCHMARK(BM_ColdStartEverySubsystem)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// Only the script host's: its own bindings, and the services' stand-ins with nothing installed.
void BM_ColdStartScriptHostOnly(benchmark::State& state) {
  ColdStartToFirstUpdate(state, {&Minimal(), &GameScene(), ScriptHostBindings(),
                                 &RegisterCoreComponents, &InstallNothing});
}
BENCHMARK(BM_ColdStartScriptHostOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

const bench_support::UpdateBuilds& Update() {
  static const bench_support::UpdateBuilds builds;
  return builds;
}

// A whole update pass of the 20 MiB remote build on a device that has only its packaged
// content: from loading "Game" (whose version check finds the hot fix) to the first _OnUpdate of
// the downloaded scripts. Each pass starts on an empty data folder; making it, the engine, the
// scenes and the content system happen before the clock runs, the teardown after it stops.
void BM_UpdatePass(benchmark::State& state) {
  const auto& builds = Update();
  for (auto _ : state) {
    state.PauseTiming();
    auto pass =
        std::make_unique<bench_support::UpdatePass>(builds, builds.FreshFolder("pass-data"));
    state.ResumeTiming();
    const std::string error = pass->Run();
    state.PauseTiming();
    pass.reset();
    state.ResumeTiming();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(builds.remoteBytes()));
}
BENCHMARK(BM_UpdatePass)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The baseline: the same update by hand with libcurl against the same server, as many
// transfers at once as the content system allows, into an emptied folder: the version request,
// the catalog checked and stored with syncs, each bundle checked against it, the settings
// records as synced commits, and the new scripts started (see PlainUpdateDownload). What the
// pass does beyond that is the host's to pay for: loading its three scenes, the frames between
// steps.
void BM_PlainUpdateDownload(benchmark::State& state) {
  const auto& builds = Update();
  const int concurrent = assets::ContentSettings{}.maxConcurrentDownloads;
  for (auto _ : state) {
    state.PauseTiming();
    const auto folder = builds.FreshFolder("plain-data");
    auto settings = std::make_unique<engine::SettingsStore>(folder / "settings.sqlite");
    state.ResumeTiming();
    const std::string error = bench_support::PlainUpdateDownload(
        builds.serverBase(), builds.contentBase(), folder, concurrent, *settings);
    state.PauseTiming();
    settings.reset();
    state.ResumeTiming();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(builds.remoteBytes()));
}
BENCHMARK(BM_PlainUpdateDownload)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The host's loading row is posted on every start; it goes to a closed loopback port, so that
  // no start waits on a name lookup of the build's analytics host.
  AnalyticsEndpoint::OverrideBase("http://127.0.0.1:9/");
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("startup.cold_start",
                            bench_support::Median("BM_ColdStartToFirstUpdate"),
                            bench_support::Median("BM_PlainStart"), 1.3);
  // The same with a global script that does nothing: the host's own share, the figure that
  // gates, as the demo's script time dilutes everything else.
  bench_support::PrintRatio("startup.cold_start_host_only",
                            bench_support::Median("BM_ColdStartMinimalScript"),
                            bench_support::Median("BM_PlainStartMinimalScript"), 1.5);
  bench_support::PrintRatio("startup.per_subsystem",
                            bench_support::Median("BM_ColdStartEverySubsystem"),
                            bench_support::Median("BM_ColdStartScriptHostOnly"), 1.3);
  bench_support::PrintRatio("startup.update_overhead",
                            bench_support::RealTimeMedian("BM_UpdatePass"),
                            bench_support::RealTimeMedian("BM_PlainUpdateDownload"), 1.3);
  return 0;
}
