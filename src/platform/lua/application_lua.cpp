/*
 * Gives scripts the facts about the application and device they run on, along with the enumeration
 * values to compare them with. The two enumerations are bound as classes whose static properties
 * return the enumerators, and Application's getters return values of the same types. Three
 * separate functions register them, one for each class.
 */
#include <string>

#include "platform/engine/device_info.hpp"
#include "platform/engine/open_url.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// The enumerations scripts compare Application's values with.
void RegisterRuntimePlatform(Registry& registry) {
  using engine::RuntimePlatform;
  // Each property returns the enumerator itself, not a number or a string, so a script compares
  // Application.platform with RuntimePlatform.Android and not with the text "Android".
  ClassBinding<RuntimePlatform>(registry, "RuntimePlatform")
      .StaticProperty("Android", [] { return RuntimePlatform::Android; })
      .StaticProperty("IPhonePlayer", [] { return RuntimePlatform::IPhonePlayer; })
      .StaticProperty("LinuxPlayer", [] { return RuntimePlatform::LinuxPlayer; })
      .StaticProperty("WindowsPlayer", [] { return RuntimePlatform::WindowsPlayer; })
      .StaticProperty("OSXPlayer", [] { return RuntimePlatform::OSXPlayer; })
      .StaticProperty("LinuxEditor", [] { return RuntimePlatform::LinuxEditor; })
      .StaticProperty("WindowsEditor", [] { return RuntimePlatform::WindowsEditor; })
      .StaticProperty("OSXEditor", [] { return RuntimePlatform::OSXEditor; });
}

void RegisterNetworkReachability(Registry& registry) {
  using engine::NetworkReachability;
  // A script that only wants to know whether there is a connection should compare with
  // NotReachable; testing for one of the other two values misses the other kind of network.
  ClassBinding<NetworkReachability>(registry, "NetworkReachability")
      .StaticProperty("NotReachable", [] { return NetworkReachability::NotReachable; })
      .StaticProperty("ReachableViaCarrierDataNetwork",
                      [] { return NetworkReachability::ReachableViaCarrierDataNetwork; })
      .StaticProperty("ReachableViaLocalAreaNetwork",
                      [] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
}

// OpenURL is a stand-in: the headless host has nothing to open an address with, so it only
// writes the address to the log.
void RegisterApplication(Registry& registry) {
  using engine::Application;
  // The properties are bound to functions, not to values stored at registration. targetFrameRate
  // is the one property here with a setter, so it is the only one scripts can assign; a new
  // property stays read-only unless a second function is passed.
  ClassBinding<Application>(registry, "Application")
      .StaticProperty("platform", &Application::platform)
      .StaticProperty("version", &Application::version)
      .StaticProperty("identifier", &Application::identifier)
      .StaticProperty("persistentDataPath", &Application::persistentDataPath)
      .StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
      .StaticProperty("internetReachability", &Application::internetReachability)
      .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
      .StaticProperty("isEditor", &Application::isEditor)
      .StaticProperty("targetFrameRate", &Application::targetFrameRate,
                      &Application::set_targetFrameRate)
      .StaticMethod("OpenURL", [](const std::string& url) { engine::OpenURL(url); })
      .StaticMethod("Quit", &Application::Quit);
}

}  // namespace lua
