/*
 * Lets Lua scripts call Vibrate as a static method, without an instance.
 */
#include "platform/lua/class_binding.hpp"
#include "services/handheld.hpp"
#include "services/services_lua.hpp"

void RegisterHandheld(lua::Registry& registry) {
  lua::ClassBinding<Handheld>(registry, "Handheld").StaticMethod("Vibrate", &Handheld::Vibrate);
}
