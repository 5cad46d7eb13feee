#include "services_fixture.hpp"
#include "app/binding_surface.hpp"

#include <filesystem>
#include <fstream>

#include "analytics/bq_reporter.hpp"
#include "app/core_components.hpp"
#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/engine/player_prefs.hpp"
#include "services/app_flyer_behaviour.hpp"
#include "services/sdk_config.hpp"
#include "services/sdk_manager.hpp"
#include "services/services_setup.hpp"

namespace services_testing {

ServicesTest::ServicesTest() {
  device::Phone::Reset();
  AppConfig::ResetToDefaults();
  SDKConfig::Reset();
  SdkManager::First = true;
  AppFlyerBehaviour::sendInstallRow = nullptr;
  engine::PlayerPrefs::OpenInMemory();
  XLuaManager::ennn.reset();
  XLuaManager::runtimeOptions = {};
  XLuaManager::bindings = BindingSurface();
  AddressablesLoader::Init(AppConfig::HadHotFixKey());
  RegisterCoreComponents(engine.components());
  engine.sceneLibrary().AddFolder(PILEWISE_APP_FOLDER "/Scenes");
}

// Puts back what other tests in the process may rely on, including the install-row function that
// the constructor cleared.
ServicesTest::~ServicesTest() {
  HostServices::Current() = HostServices::StandIns();
  AppFlyerBehaviour::sendInstallRow = &BQReporter::PutBaseData;
  BQReporter::SetDeviceIdSource(nullptr);
  XLuaManager::ennn.reset();
  AppConfig::ResetToDefaults();
}

void ServicesTest::StartGame(const std::string& global, const std::string& attribution,
                             int frames) {
  const auto source = folder / "source";
  for (const auto& [address, text] :
       {std::pair{kGlobal, global}, std::pair{kAttributionScript, attribution}}) {
    const auto path = source / address;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the script's bytes as given, with no newline translation.
    std::ofstream(path, std::ios::binary) << text;
  }
  assets::ContentPacker::Pack(source, folder / "packed");
  assets::ContentSettings settings;
  settings.packagedContent = folder / "packed";
  settings.persistentData = folder / "data";
  // The content system must exist before LoadScene, because the script host starts during the load
  // and needs the packed scripts.
  content = std::make_unique<assets::ContentSystem>(engine, std::move(settings));
  HostServices& services = HostServices::Current();
  services = HostServices::StandIns();
  InstallServices(services);
  services.recordLoading = [](int stage) {
    phone().record.Add(device::Call{"BQReporter", "PutRecordLoading", {std::to_string(stage)}});
  };
  engine.LoadScene("Game");
  Frames(frames);
}

void ServicesTest::Frames(int count) {
  for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
}

std::vector<std::string> ServicesTest::Calls(std::string_view target) {
  return phone().record.Texts(target);
}

engine::DeviceProfile Iphone() {
  engine::DeviceProfile profile;
  profile.platform = engine::RuntimePlatform::IPhonePlayer;
  profile.operatingSystem = "iOS 17.2";
  return profile;
}

}  // namespace services_testing
