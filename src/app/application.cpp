/*
 * Runs the game host from set-up to exit code. Run checks the content folder, layers settings from
 * defaults, environment and options, builds the engine with its pipeline and content system, loads
 * the scene "Game" and steps frames until a limit, a quit or a stop. Callbacks reach the frame
 * loops through two file-level variables: signals and a script's os.exit raise stopRequested, and
 * os.exit also leaves its code in scriptExitCode. Much of the state is process-wide, so set-up
 * resets it before applying this run's values.
 */
#include "app/application.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "analytics/analytics_endpoint.hpp"
#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "app/host_services_wiring.hpp"
#include "core/app_config.hpp"
#include "core/bundle_catalog_entry.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "levelgen/hard_config.hpp"
#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/device/phone.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/layer_mask.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/resources.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/render/render_pipeline.hpp"
#include "platform/render/render_pipeline_asset.hpp"
#include "platform/render/renderer_data.hpp"
#include "platform/render/screen_snapshots.hpp"
#include "platform/web/tls_trust.hpp"
#include "platform/web/transfer_activity.hpp"
#include "render/effect_features.hpp"
#include "services/sdk_config.hpp"
#include "startup/hotfix_progress_bar.hpp"

namespace {

// Atomic because the signal handler can interrupt the main thread at any point; the loops in Run
// poll it.
std::atomic<bool> stopRequested{false};
// The code a script asked for with os.exit (main thread only).
std::optional<int> scriptExitCode;

// A script stuck in a call would keep the frame loop from ever seeing the stop: stop the call.
extern "C" void RequestStop(int /*signal*/) {
  lua::Runtime::InterruptRunningCalls();
  stopRequested.store(true);
}

// Routes SIGINT and SIGTERM to a clean stop while it lives.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in: a stop left from an earlier run is dropped, but one
    // caught by the new handlers is not wiped out.
    stopRequested.store(false);
    previousInt_ = std::signal(SIGINT, &RequestStop);
    previousTerm_ = std::signal(SIGTERM, &RequestStop);
  }
  ~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previousInt_)(int) = SIG_DFL;
  void (*previousTerm_)(int) = SIG_DFL;
};

// Sends the log to stderr while it lives.
class LogToStderr {
 public:
  LogToStderr() { engine::Log::SetEcho(&std::cerr); }
  ~LogToStderr() { engine::Log::SetEcho(nullptr); }
  LogToStderr(const LogToStderr&) = delete;
  LogToStderr& operator=(const LogToStderr&) = delete;
};

void LogSdkKeys(const std::string& source, const std::vector<std::string_view>& keys) {
  std::string names;
  // The separator goes before every name but the first: keys A and B give "A", then "A, B".
  for (const auto key : keys) names += (names.empty() ? "" : ", ") + std::string(key);
  engine::Log::Info("SDK settings " + source + ": " + (names.empty() ? "none" : names));
}

}  // namespace

Application::Application(ApplicationOptions options) : options_(std::move(options)) {}

void Application::CheckContent() const {
  const auto& folder = options_.contentFolder;
  if (!std::filesystem::exists(folder)) {
    throw ApplicationError("content folder " + folder.string() + " does not exist");
  }
  if (!std::filesystem::is_directory(folder)) {
    throw ApplicationError("content folder " + folder.string() + " is not a folder");
  }
  const auto catalog = folder / "catalog.json";
  const std::string writesOne = " (pilewise pack SRC " + folder.string() + " writes one)";
  const std::string text = XLuaManager::GetStreamingPathStr(catalog.string());
  if (text.empty()) throw ApplicationError("no catalog in " + catalog.string() + writesOne);
  // The packaged copies by the host's own path rule, so that what is checked is what it opens
  // when no content was downloaded.
  for (const auto prefix : {assets::kScriptBundlePrefix, assets::kDataBundlePrefix}) {
    try {
      const auto entry = BundleCatalogEntry::Find(text, prefix);
      // A remote entry only has to be listed in the catalog; no packaged file is opened for it.
      if (entry.remote) continue;
      // Loading is the check itself: a bundle that throws ends the run with its message, and one
      // that opens is unloaded at once.
      assets::AssetBundle::LoadFromFile(folder / assets::kPlatformFolder / entry.fileName)
          ->Unload(true);
    } catch (const CatalogEntryError& error) {
      throw ApplicationError("no " + std::string(prefix) + "*.bundle in " + catalog.string() +
                             ": " + error.what() + writesOne);
    } catch (const std::exception& error) {
      throw ApplicationError(error.what());
    }
  }
}

int Application::Run() {
  // First, so that what set-up logs (a damaged settings store moved aside) is seen.
  LogToStderr echo;
  std::optional<HotfixProgressBar> progressBar;
  if (options_.progressBar) progressBar.emplace(std::cerr);
  engine::DeviceProfile profile;
  if (options_.deviceProfile) {
    try {
      profile = engine::DeviceProfile::Load(*options_.deviceProfile);
    } catch (const std::exception& error) {
      throw ApplicationError(error.what());
    }
  }
  // Set after the profile is loaded, so the option wins over the profile's own path. The settings
  // store and the content system are given the same path below.
  if (options_.dataFolder) profile.persistentDataPath = options_.dataFolder->string();
  engine::Device::Scope device(profile);
  HostServices::Current() = HostServices::StandIns();
  // Done before the settings store is opened or the engine is built, so a wrong folder ends the
  // run early.
  CheckContent();

  HardConfig::RunningAsGame = true;
  // Later layers win: defaults, then environment, then command-line options. Without the reset, an
  // override from an earlier run in this process would remain.
  AppConfig::ResetToDefaults();
  AppConfig::ApplyEnvironment();
  if (options_.serverAddress) AppConfig::OverrideServerAddress(*options_.serverAddress);
  if (options_.contentBase) AppConfig::OverrideContentBase(*options_.contentBase);
  SDKConfig::Reset();
  try {
    // Names only: the values are identifiers and keys that have no place in a log.
    if (options_.sdkConfig) {
      LogSdkKeys("from " + options_.sdkConfig->string(), SDKConfig::LoadFile(*options_.sdkConfig));
    }
    LogSdkKeys("from the environment (PILEWISE_SDK_*)", SDKConfig::ApplyEnvironment());
  } catch (const SDKConfigError& error) {
    throw ApplicationError(error.what());
  }
  try {
    AnalyticsEndpoint::ResetToDefault();
    // An invalid environment address ends the run even when an option is given, because it is
    // applied, and throws, before the option is looked at.
    AnalyticsEndpoint::ApplyEnvironment();
    if (options_.analyticsBase) AnalyticsEndpoint::OverrideBase(*options_.analyticsBase);
  } catch (const std::invalid_argument& error) {
    throw ApplicationError(error.what());
  }
  try {
    web::TlsTrust::SetExtraCaFile(options_.caFile.value_or(std::filesystem::path()));
  } catch (const std::exception& error) {
    throw ApplicationError(std::string("--ca-file: ") + error.what());
  }
  try {
    engine::PlayerPrefs::Open(profile.persistentDataPath);
  } catch (const std::exception& error) {
    throw ApplicationError(std::string("settings store: ") + error.what());
  }

  // An exit code from an earlier run must not become this run's result.
  scriptExitCode.reset();
  // Run never creates XLuaManager, it only looks it up at the end, so its static bindings and
  // limits have to be in place before the scene is loaded.
  XLuaManager::bindings = BindingSurface();
  XLuaManager::runtimeOptions.memoryLimit = options_.luaMemoryMiB * lua::RuntimeOptions::kMiB;
  XLuaManager::runtimeOptions.callTimeoutSeconds = options_.scriptTimeoutSeconds;
  // Only records the request: the loop ends at its next check of the flag, so quitting and saving
  // below still take place.
  XLuaManager::runtimeOptions.exitRequest = [](int code) {
    scriptExitCode = code;
    stopRequested.store(true);
  };

  // Declared before the engine and so destroyed after it: a signal during the engine's teardown
  // still meets RequestStop. The pipeline and snapshots, built on the engine, are destroyed before
  // it for the same reason of order.
  StopSignals signals;
  engine::Engine engine;
  engine::RenderPipeline pipeline(engine);
  // What the interface's canvases show, at the device profile's screen size; built only in the
  // frames where something looks at the screen.
  pipeline.SetCanvasSource([&engine] {
    const engine::DeviceProfile& screen = engine::Device::Current();
    return engine::BuildCanvasDrawLists(engine, {screen.screenWidth, screen.screenHeight});
  });
  if (options_.pipelineAsset) {
    try {
      pipeline.SetAsset(engine::RenderPipelineAsset::FromJson(*options_.pipelineAsset));
    } catch (const engine::RenderPipelineAssetError& error) {
      // Unlike the settings errors above, a bad pipeline or renderer asset is logged and the run
      // goes on without it.
      engine::Log::Error(std::string("Pipeline asset: ") + error.what() +
                         "; the defaults are used");
    }
  }
  // The project's own layer: scenery a bake draws once.
  engine::LayerMask::SetLayerName(8, "Static");
  engine::RendererFeatureRegistry features;
  // The registry has to be filled before it is passed to RendererData::FromJson below.
  effects::RegisterEffectFeatures(features, pipeline, engine);
  if (options_.rendererAsset) {
    try {
      pipeline.SetRenderer(
          engine::RendererData::FromJson(*options_.rendererAsset, features, pipeline.shaders()));
    } catch (const engine::RendererDataError& error) {
      engine::Log::Error(std::string("Renderer asset: ") + error.what() + "; no render effects");
    }
  }
  std::optional<engine::ScreenSnapshots> snapshots;
  if (!options_.snapshots.empty()) snapshots.emplace(engine, pipeline, options_.snapshots);
  assets::ContentSettings content;
  content.packagedContent = options_.contentFolder;
  content.persistentData = profile.persistentDataPath;
  // Joined without a separator, so the address must bring its own final "/". It is read here,
  // after the content base override has been applied.
  content.remoteCatalogUrl = AppConfig::DLC_Release_URL + "catalog.json";
  assets::ContentSystem contentSystem(engine, std::move(content));
  RegisterCoreComponents(engine.components());
  InstallHostServices(HostServices::Current());
  const SdkAnswers answers(engine, device::Phone::Current(), options_.sdkAnswers);
  for (const auto& [name, document] : options_.scenes) engine.sceneLibrary().Add(name, document);
  // Resources are process-wide, so those of an earlier run are dropped first. Scenes and resources
  // are both added before LoadScene, which may need them.
  engine::Resources::Clear();
  for (const auto& [path, bytes] : options_.resources) engine::Resources::Add(path, bytes);
  engine.LoadScene("Game");

  // A frame count takes precedence over a time limit; with neither, the run lasts until a stop or
  // quit.
  if (options_.frames) {
    // A quit (Application.Quit from a script) ends the run as it ends Engine::Run.
    for (int frame = 0;
         frame < *options_.frames && !stopRequested.load() && !engine.quitRequested(); ++frame) {
      // Read anew each frame, since the target can change during the run. Zero or a negative rate
      // falls back to 60; a target of 30 makes a frame about 33.3 ms long.
      const int rate = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
      const std::chrono::duration<double> length(1.0 / rate);
      const auto frameEnd = std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(length);
      // The engine advances by the nominal length, not by measured time: 600 frames at a rate of
      // 60 are 10 seconds of engine time however fast they ran.
      engine.Step(length.count());
      // The virtual clock must not outrun the network: with transfers under way, a frame lasts
      // until data arrives or its own length has passed, so that time-outs and stall counts
      // mean what they mean on a device.
      web::TransferActivity::WaitUntil(frameEnd);
    }
  } else if (options_.seconds) {
    // The deadline is fixed once, in real time on the steady clock, so changes to the system clock
    // do not move it.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(*options_.seconds));
    engine.Run([end] { return !stopRequested.load() && std::chrono::steady_clock::now() < end; });
  } else {
    engine.Run([] { return !stopRequested.load(); });
  }
  engine.Quit();

  const XLuaManager* host = XLuaManager::FindInstance();
  const bool started = host != nullptr && host->ScriptSideStarted();
  // Saved after Quit, so that settings changed while quitting are written too.
  engine::PlayerPrefs::Save();
  // Checked before the script's own code, so 3 is returned even if os.exit gave another value.
  if (!started) {
    engine::Log::Error("the script side did not start; see the log above");
    return 3;
  }
  // A stop by signal, a quit or a reached limit leaves no code and returns 0.
  return scriptExitCode.value_or(0);
}
