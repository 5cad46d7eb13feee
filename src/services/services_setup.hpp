#pragma once

struct HostServices;

namespace engine {
class ComponentRegistry;
}

// The component types the app's scenes use from this subsystem: SdkManager (in place of the
// start-up stand-in), AppFlyerBehaviour, FireBaseCloudMessaging and AppleLogin.
void RegisterServiceComponents(engine::ComponentRegistry& registry);

// Puts the real attribution binding and script-table readers into the script host's services,
// ADUtil's device id under the analytics rows, and on iOS the device bridge's secure slot into
// AppConfig. Call after AppConfig's reset.
void InstallServices(HostServices& services);
