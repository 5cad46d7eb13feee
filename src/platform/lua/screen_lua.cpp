/*
 * Gives scripts the screen's measurements and the orientation values as static members with
 * getters only, read off the class without an object.
 */
#include "platform/engine/device_info.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterScreenOrientation(Registry& registry) {
  using engine::ScreenOrientation;
  // An enum result is pushed as an integer, so a script gets a plain number here, not an object.
  ClassBinding<ScreenOrientation>(registry, "ScreenOrientation")
      .StaticProperty("Portrait", [] { return ScreenOrientation::Portrait; })
      .StaticProperty("PortraitUpsideDown", [] { return ScreenOrientation::PortraitUpsideDown; })
      .StaticProperty("LandscapeLeft", [] { return ScreenOrientation::LandscapeLeft; })
      .StaticProperty("LandscapeRight", [] { return ScreenOrientation::LandscapeRight; })
      .StaticProperty("AutoRotation", [] { return ScreenOrientation::AutoRotation; });
}

// As the device profile describes the screen; the headless device does not rotate.
void RegisterScreen(Registry& registry) {
  using engine::Screen;
  // The getters are bound by address, so a value is fetched at each read instead of being fixed at
  // registration.
  ClassBinding<Screen>(registry, "Screen")
      .StaticProperty("width", &Screen::width)
      .StaticProperty("height", &Screen::height)
      .StaticProperty("dpi", &Screen::dpi)
      .StaticProperty("safeArea", &Screen::safeArea)
      .StaticProperty("orientation", &Screen::orientation);
}

}  // namespace lua
