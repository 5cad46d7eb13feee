/*
 * Puts the process-wide settings and statics that the script host uses into a known state for each
 * test, then steps the engine by hand at 1/60 s a frame. Pack turns script texts into packaged
 * content and starts a content system on it; StartGame then loads the scene that runs them.
 * Options and device profiles that a test sets between construction and those calls therefore take
 * effect.
 */
#include "script_host_fixture.hpp"
#include "app/binding_surface.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/analytics_endpoint.hpp"
#include "app/core_components.hpp"
#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/player_prefs.hpp"

namespace core_testing {

ScriptHostTest::ScriptHostTest() {
  AppConfig::ResetToDefaults();
  // The host's loading rows go to a closed loopback port rather than the build's endpoint.
  AnalyticsEndpoint::OverrideBase("http://127.0.0.1:9/");
  engine::PlayerPrefs::OpenInMemory();
  XLuaManager::ennn.reset();
  XLuaManager::TextAssetList = std::make_shared<std::vector<assets::LoadHandle>>();
  XLuaManager::runtimeOptions = {};
  XLuaManager::bindings = BindingSurface();
  AddressablesLoader::Init(AppConfig::HadHotFixKey());
  RegisterCoreComponents(engine.components());
  engine.sceneLibrary().AddFolder(PILEWISE_APP_FOLDER "/Scenes");
}

ScriptHostTest::~ScriptHostTest() {
  // This body runs before the members are destroyed, so the statics are put back while the engine
  // and the content system still exist.
  HostServices::Current() = HostServices::StandIns();
  AnalyticsEndpoint::ResetToDefault();
  XLuaManager::ennn.reset();
}

void ScriptHostTest::Pack(const ContentFiles& files) {
  const auto source = folder / "source";
  std::filesystem::create_directories(source / "Assets/LuaScripts");
  for (const auto& [address, text] : files) {
    const auto path = source / address;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the packer reads them.
    std::ofstream(path, std::ios::binary) << text;
  }
  assets::ContentPacker::Pack(source, folder / "packed");
  // Ends the old content system before the new one is built; assignment alone would have both
  // alive for a moment.
  content.reset();
  assets::ContentSettings settings;
  settings.packagedContent = folder / "packed";
  // Read at this moment, so a test with its own device profile must set it before it calls Pack.
  settings.persistentData = engine::Device::Current().persistentDataPath;
  content = std::make_unique<assets::ContentSystem>(engine, std::move(settings));
}

XLuaManager* ScriptHostTest::StartGame(int frames) {
  engine.LoadScene("Game");
  for (int i = 0; i < frames; ++i) {
    engine.Step(1.0 / 60);
    // Stops in the very frame that brings the runtime, so scripts may already have had an update;
    // callers take their counters as a baseline. If the frames run out, the result may be null or
    // a host without a runtime.
    if (Host() != nullptr && Host()->GetLuaEnv() != nullptr) break;
  }
  return Host();
}

void ScriptHostTest::Frames(int count) {
  for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
}

}  // namespace core_testing
