/*
 * Connects the service classes to the two places that reach them indirectly: the component
 * registry, which is given them by name, and the script host's service hooks. The hooks look their
 * objects up when they are called, not when they are installed, so installation does not need a
 * loaded scene. An object that is absent at that moment is skipped.
 */
#include "services/services_setup.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/bq_reporter.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "services/ad_manager.hpp"
#include "services/ad_util.hpp"
#include "services/app_flyer_behaviour.hpp"
#include "services/apple_login.hpp"
#include "services/extended_str_slot.hpp"
#include "services/fire_base_cloud_messaging.hpp"
#include "services/sdk_manager.hpp"

void RegisterServiceComponents(engine::ComponentRegistry& registry) {
  registry.Register<SdkManager>("SdkManager").Reference("afCallback", &SdkManager::afCallback);
  registry.Register<AppFlyerBehaviour>("AppFlyerBehaviour")
      .Field("scriptPath", [](AppFlyerBehaviour& behaviour, const nlohmann::json& value) {
        // The value must be a JSON string; get throws a type error for any other kind.
        behaviour.scriptPath = value.get<std::string>();
      });
  registry.Register<FireBaseCloudMessaging>("FireBaseCloudMessaging");
  registry.Register<AppleLogin>("AppleLogin");
}

void InstallServices(HostServices& services) {
  services.bindAttribution = [](XLuaManager& host) {
    engine::GameObject* object = host.engine().Find(AppFlyerBehaviour::kObjectName);
    if (object == nullptr) return;
    if (auto* attribution = object->GetComponent<AppFlyerBehaviour>()) attribution->Initialize();
  };
  services.readScriptTables = [](XLuaManager& /*host*/) {
    // The two lookups are independent: without an SdkManager the ads are still initialised, after
    // it when both exist.
    if (SdkManager* sdk = SdkManager::FindInstance()) sdk->InitializeLua();
    if (ADManager* ads = ADManager::Instance()) ads->Initialize();
  };
  BQReporter::SetDeviceIdSource(&ADUtil::GetDeviceId);
  if (engine::Device::Current().platform == engine::RuntimePlatform::IPhonePlayer) {
    // AppConfig is handed ownership of the slot.
    AppConfig::SetSecureSlot(std::make_unique<ExtendedStrSlot>());
  }
}
