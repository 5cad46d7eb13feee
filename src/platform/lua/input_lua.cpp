/*
 * Gives scripts polled access to touches, the pointer and keys. Everything on Input is static, so
 * scripts call it on the class table without an instance. Key codes are plain strings, so a
 * KeyCode constant can be passed straight to GetKey, GetKeyDown or GetKeyUp.
 */
#include <string>

#include "platform/engine/input.hpp"
#include "platform/engine/vector3.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// The phase constants return the enum values themselves, not names as the EventTriggerType
// constants do, so a script compares a touch's phase with them. A touch's fields are read-only.
void RegisterTouch(Registry& registry) {
  using engine::Touch;
  using engine::TouchPhase;
  ClassBinding<TouchPhase>(registry, "TouchPhase")
      .StaticProperty("Began", [] { return TouchPhase::Began; })
      .StaticProperty("Moved", [] { return TouchPhase::Moved; })
      .StaticProperty("Stationary", [] { return TouchPhase::Stationary; })
      .StaticProperty("Ended", [] { return TouchPhase::Ended; })
      .StaticProperty("Canceled", [] { return TouchPhase::Canceled; });
  ClassBinding<Touch>(registry, "Touch")
      .ReadOnlyField("fingerId", &Touch::fingerId)
      .ReadOnlyField("position", &Touch::position)
      .ReadOnlyField("deltaPosition", &Touch::deltaPosition)
      .ReadOnlyField("phase", &Touch::phase);
}

// A stand-in: the pointer events the engine routes and the keys tools press, not a screen.
void RegisterInput(Registry& registry) {
  using engine::Input;
  // Static properties run their getter on every read, so mousePosition and touchCount give the
  // state at that moment; a script that needs one consistent value should keep it in a local.
  ClassBinding<Input>(registry, "Input")
      .StaticProperty("mousePosition",
                      [] {
                        // The engine's pointer position has two components, but scripts receive a
                        // Vector3 with z set to 0: (120, 45) arrives as (120, 45, 0).
                        const engine::Vector2 p = Input::mousePosition();
                        return engine::Vector3{p.x, p.y, 0};
                      })
      .StaticProperty("touchCount", &Input::touchCount)
      .StaticMethod("GetTouch", &Input::GetTouch)
      .StaticMethod("GetMouseButton", &Input::GetMouseButton)
      .StaticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .StaticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .StaticMethod("GetKey", [](const std::string& name) { return Input::GetKey(name); })
      .StaticMethod("GetKeyDown", [](const std::string& name) { return Input::GetKeyDown(name); })
      .StaticMethod("GetKeyUp", [](const std::string& name) { return Input::GetKeyUp(name); });
  // Each constant is the key name handed to the key queries, so KeyCode.Escape and "escape" are
  // interchangeable there. The names are not always the constant in lower case: UpArrow is "up",
  // and the other arrows likewise drop the suffix.
  ClassBinding<KeyCode>(registry, "KeyCode")
      .StaticProperty("Escape", [] { return "escape"; })
      .StaticProperty("Space", [] { return "space"; })
      .StaticProperty("Return", [] { return "return"; })
      .StaticProperty("Backspace", [] { return "backspace"; })
      .StaticProperty("Tab", [] { return "tab"; })
      .StaticProperty("Menu", [] { return "menu"; })
      .StaticProperty("UpArrow", [] { return "up"; })
      .StaticProperty("DownArrow", [] { return "down"; })
      .StaticProperty("LeftArrow", [] { return "left"; })
      .StaticProperty("RightArrow", [] { return "right"; });
}

}  // namespace lua
