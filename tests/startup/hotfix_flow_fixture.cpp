/*
 * Gives each test a device in a temporary folder, with packaged content, a remote build served
 * over local HTTP and an engine stepped by hand. The constructor packs the first build before a
 * test can change the source, and starts the backend last. Serve sets base_, from which PackRemote
 * derives bundle addresses and StartContent the catalog address, so both depend on it. Content
 * systems can be replaced at will, while the data folder and the preferences carry over, which is
 * how a restart is imitated. The destructor puts the process-wide services and configuration back.
 */
#include "hotfix_flow_fixture.hpp"
#include "app/binding_surface.hpp"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/core_components.hpp"
#include "core/app_config.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/engine/texture.hpp"
#include "startup/check_hotfix.hpp"
#include "startup/hot_fix_behaviour.hpp"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// One colour fills the image, so a test can recognise it from pixel (0, 0) alone.
std::string Png(engine::Color32 color) {
  engine::Texture2D texture(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) texture.SetPixel(x, y, color);
  }
  const auto bytes = texture.EncodeToPNG();
  return {bytes.begin(), bytes.end()};
}

// The path is the same folder that StartContent uses for persistent data.
engine::DeviceProfile TestDevice(const fs::path& data) {
  engine::DeviceProfile profile;
  profile.persistentDataPath = data.string();
  return profile;
}

}  // namespace

// Members are initialised in declaration order, so temp_ exists before device_ uses its path.
// services_ copies the host services before they are changed below, for the destructor to restore.
HotfixFlowTest::HotfixFlowTest()
    : device_(TestDevice(temp_ / "data")), services_(HostServices::Current()) {
  AppConfig::ResetToDefaults();
  engine::PlayerPrefs::OpenInMemory();
  // These flags are static and would otherwise carry one test's outcome into the next.
  HotFixBehaviour::curHotfixHadDone = false;
  HotFixBehaviour::timeoutAndNotForced = false;
  HotFixBehaviour::downloadGaveUp = false;
  HotFixBehaviour::waitHandling = true;
  HostServices::Current().recordLoading = [this](int stage) { loadingStages_.push_back(stage); };

  WriteFile(source() / kGlobalScript, "print('packaged')\n");
  // The fixed seed gives the same bytes on each run; being random, they hardly compress, so the
  // bundle stays near 600 KiB and a cut download remains possible.
  std::mt19937 noise(11);
  std::string bytes(std::size_t{600} * 1024, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(noise() & 0xFFU);
  WriteFile(source() / "Assets/Datas/noise.bin", bytes);
  // A PNG under a .jpg name: the decoder goes by the bytes.
  WriteFile(source() / XLuaManager::kSpecialBgAddress, Png({10, 20, 30, 255}));
  WriteFile(source() / XLuaManager::kSpecialLogoAddress, Png({200, 0, 0, 255}));
  WriteFile(source() / "Assets/DLC/Forest/bg.png", Png({0, 128, 0, 255}));
  // Assigns source folders to bundles; the tests look for these bundle names in log lines.
  WriteFile(source() / "bundle_layout.json", R"({"bundles": [
      {"name": "luascripts_assets_all", "folders": ["Assets/LuaScripts"]},
      {"name": "datas_assets_all", "folders": ["Assets/Datas"]},
      {"name": "ui_assets_all", "folders": ["Assets/Art"]},
      {"name": "dlc_forest", "folders": ["Assets/DLC/Forest"]}]})");
  // Packed now, while the source still holds the "packaged" script; PackRemote overwrites that
  // script later without touching this copy.
  assets::ContentPacker::Pack(source(), temp_ / "app");
  fs::create_directories(remote());

  RegisterCoreComponents(engine_.components());
  XLuaManager::bindings = BindingSurface();
  // Parsing throws if the scene file could not be opened, so a wrong folder fails the test during
  // construction.
  std::ifstream scene(PILEWISE_APP_FOLDER "/Scenes/Hotfix.scene.json");
  engine_.sceneLibrary().Add("Hotfix", nlohmann::json::parse(scene));
  engine_.sceneLibrary().Add("Game", {{"name", "Game"}});
  Serve();
}

// The content system goes first, so that it is not left running against a stopped server. The
// recordLoading hook captures this, so the old services must be back before the object is gone.
HotfixFlowTest::~HotfixFlowTest() {
  content_.reset();
  if (server_) server_->Stop();
  HostServices::Current() = services_;
  AppConfig::ResetToDefaults();
}

// The old server is stopped and destroyed first to free its port. port_ is 0 on the first call;
// the number read back afterwards is requested on later calls, so addresses in packed catalogs
// stay valid.
void HotfixFlowTest::Serve(std::optional<std::uint64_t> cutAfterBytes, bool corruptBundles) {
  if (server_) server_->Stop();
  server_.reset();
  devserver::DevServerOptions options;
  options.port = port_;
  options.content = remote();
  options.versions = versions_;
  options.cutAfterBytes = cutAfterBytes;
  options.corruptBundles = corruptBundles;
  server_ = std::make_unique<devserver::DevServer>(options);
  base_ = server_->Start();
  port_ = server_->Port();
}

// Leaves the given script in the source folder, so later packs start from it. The remote folder is
// emptied first to keep files of an earlier build from being served.
void HotfixFlowTest::PackRemote(const std::string& script, const std::string& bundleBase) {
  WriteFile(source() / kGlobalScript, script);
  fs::remove_all(remote());
  assets::ContentPacker::Pack(
      source(), remote(),
      assets::PackOptions{bundleBase.empty() ? base_ + "pilewise/Release/" : bundleBase});
}

// An explicit address wins over withRemote; with neither, the catalog address keeps its default.
void HotfixFlowTest::StartContent(bool withRemote, const std::string& remoteCatalogUrl) {
  // The previous system is destroyed before the new one opens the same data folder.
  content_.reset();
  assets::ContentSettings settings;
  settings.packagedContent = temp_ / "app";
  settings.persistentData = temp_ / "data";
  if (!remoteCatalogUrl.empty()) {
    settings.remoteCatalogUrl = remoteCatalogUrl;
  } else if (withRemote) {
    settings.remoteCatalogUrl = base_ + "pilewise/Release/catalog.json";
  }
  // Longer than any test steps frames, so that stalls are the flow's to notice.
  settings.stallSeconds = 60;
  content_ = std::make_unique<assets::ContentSystem>(engine_, std::move(settings));
}

// Starts from the current profile, so successive calls add up instead of resetting earlier
// changes.
void HotfixFlowTest::SetDevice(const std::function<void(engine::DeviceProfile&)>& change) {
  engine::DeviceProfile profile = engine::Device::Current();
  change(profile);
  engine::Device::SetCurrent(std::move(profile));
}

// With forced at 0 a failed pass may go on to "Game"; with 1 it has to wait for a retry.
void HotfixFlowTest::RecordPendingUpdate(int forced) {
  engine::PlayerPrefs::SetInt(settings_keys::kNeedHotFix, 1);
  engine::PlayerPrefs::SetInt(settings_keys::kForcedHotfix, forced);
  engine::PlayerPrefs::SetString(settings_keys::kCurVersioncode, "1.2.0");
  engine::PlayerPrefs::SetInt(settings_keys::kCurHotfixcode, 24060401);
  engine::PlayerPrefs::Save();
}

// The returned pointer belongs to the loaded scene and must not be used after it is left. If none
// is found, the failure is recorded without stopping, so callers assert on the result.
HotFixBehaviour* HotfixFlowTest::EnterHotfix() {
  engine_.LoadScene("Hotfix");
  engine_.Step(1.0 / 60);
  for (auto* root : engine_.activeScene().GetRootGameObjects()) {
    if (auto* flow = root->GetComponentInChildren<HotFixBehaviour>()) return flow;
  }
  ADD_FAILURE() << "the Hotfix scene has no HotFixBehaviour";
  return nullptr;
}

// Tests the condition before each step, so one already met costs no frame, and once more after the
// last. The pause gives network threads real time: the default limit is at least 20 s of it,
// against about 333 s of virtual time.
bool HotfixFlowTest::StepUntil(const std::function<bool()>& done, double dt, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    engine_.Step(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Has no pause between frames, so it suits timers on the virtual clock and not waiting for the
// network.
void HotfixFlowTest::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) engine_.Step(dt);
}

// The text object is held by a shared pointer before the handle is released. A failed load returns
// its error in parentheses, so a comparison shows the reason.
std::string HotfixFlowTest::ScriptText() {
  auto script = content_->LoadAssetAsync(kGlobalScript);
  StepUntil([&script] { return script.isDone(); });
  const auto text = std::dynamic_pointer_cast<engine::TextAsset>(script.Result());
  script.Release();
  return text != nullptr ? text->text() : "(" + script.OperationException() + ")";
}

}  // namespace startup_test
