/*
 * Plays one updating start of the host's application inside this process, up to the first update
 * of the new scripts. The constructor resets the process-wide services, settings and flags before
 * it builds the engine, content system and scene library that read them. Run then steps frames and
 * watches the active scene and the script host from outside. The destructor takes the pieces down
 * and clears the static script runtime. As this state is shared, one pass must be destroyed before
 * the next is constructed.
 */
#include "support/update_pass.hpp"

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "app/host_services_wiring.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "levelgen/hard_config.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/web/transfer_activity.hpp"
#include "services/sdk_config.hpp"
#include "startup/check_hotfix.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "support/update_builds.hpp"

namespace bench_support {
namespace {

// Far more frames than a pass over loopback takes; a pass that needs them has gone wrong.
constexpr int kMaxFrames = 20000;
// At this length the frame limit amounts to 20000 / 60, about 333 seconds of engine time.
constexpr double kFrameSeconds = 1.0 / 60;

// A scene document of the host's application folder, read once.
const nlohmann::json& SceneDocument(const std::string& name) {
  static std::map<std::string, nlohmann::json> documents;
  auto found = documents.find(name);
  if (found == documents.end()) {
    std::ifstream file(std::string(PILEWISE_APP_DIR "/Scenes/") + name + ".scene.json");
    // Parsing comes before the insertion, so a missing or malformed file throws and leaves no
    // entry behind. Map nodes do not move, so references returned earlier stay valid.
    found = documents.emplace(name, nlohmann::json::parse(file)).first;
  }
  return found->second;
}

engine::DeviceProfile Device(const std::filesystem::path& data) {
  engine::DeviceProfile profile;
  profile.persistentDataPath = data.string();
  return profile;
}

// The new scripts count their updates in the game application table; the old ones have no
// count.
bool NewScriptsUpdated() {
  const XLuaManager* host = XLuaManager::FindInstance();
  if (host == nullptr || !host->ScriptSideStarted() || !host->luaGameApp) return false;
  const lua::Value updates = host->luaGameApp.Get("updates");
  return updates.type() == lua::Value::Type::Integer && updates.AsInteger() > 0;
}

}  // namespace

UpdatePass::UpdatePass(const UpdateBuilds& builds, const std::filesystem::path& dataFolder)
    : device_(Device(dataFolder)), engine_(std::make_unique<engine::Engine>()) {
  HostServices::Current() = HostServices::StandIns();
  HardConfig::RunningAsGame = true;
  AppConfig::ResetToDefaults();
  // The overrides must follow the reset and come before the content settings below, which read
  // DLC_Release_URL.
  AppConfig::OverrideServerAddress(builds.serverBase());
  AppConfig::OverrideContentBase(builds.contentBase());
  SDKConfig::Reset();
  engine::PlayerPrefs::Open(dataFolder);
  HotFixBehaviour::curHotfixHadDone = false;
  HotFixBehaviour::timeoutAndNotForced = false;
  HotFixBehaviour::waitHandling = true;
  CheckHotfix::isChecking = false;

  assets::ContentSettings settings;
  settings.packagedContent = builds.packaged();
  settings.persistentData = dataFolder;
  settings.remoteCatalogUrl = AppConfig::DLC_Release_URL + "catalog.json";
  content_ = std::make_unique<assets::ContentSystem>(*engine_, std::move(settings));
  RegisterCoreComponents(engine_->components());
  XLuaManager::bindings = BindingSurface();
  InstallHostServices(HostServices::Current());
  for (const char* scene : {"Game", "Hotfix"})
    engine_->sceneLibrary().Add(scene, SceneDocument(scene));
}

UpdatePass::~UpdatePass() {
  // The content system was built on *engine_, so it goes before the engine; device_ is declared
  // first and so outlives both.
  engine_->Quit();
  content_.reset();
  // A destroyed script host leaves its runtime for the next one to dispose; not in the next
  // pass.
  engine_.reset();
  XLuaManager::ennn.reset();
  engine::PlayerPrefs::OpenInMemory();
}

std::string UpdatePass::Run() {
  engine_->LoadScene("Game");
  const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kFrameSeconds));
  bool visitedHotfix = false;
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    const auto frameEnd = std::chrono::steady_clock::now() + length;
    engine_->Step(kFrameSeconds);
    // Remembered across frames, because "Game" is active again by the time the scripts run.
    visitedHotfix = visitedHotfix || engine_->activeScene().name() == "Hotfix";
    if (NewScriptsUpdated()) {
      return visitedHotfix ? "" : "the new scripts ran without an update pass";
    }
    // Reached only by unfinished frames, so a successful pass returns without waiting out its last
    // frame.
    web::TransferActivity::WaitUntil(frameEnd);
  }
  return "the new scripts did not run within " + std::to_string(kMaxFrames) + " frames";
}

}  // namespace bench_support
