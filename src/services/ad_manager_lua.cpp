/*
 * Wraps a manager as a script object, passed as its engine::Behaviour base, in the state of the
 * given reference.
 */
#include "platform/lua/class_binding.hpp"
#include "services/ad_manager.hpp"
#include "services/services_lua.hpp"

lua::Value ScriptHandle(const lua::Reference& anyValue, ADManager& manager) {
  return lua::ObjectValue(anyValue.state(), static_cast<engine::Behaviour*>(&manager));
}
