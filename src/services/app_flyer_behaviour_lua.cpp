/*
 * Exposes Initialize and the attribution callbacks to Lua, with LuaBehaviour as the bound base
 * class, and wraps an instance as a Lua value.
 */
#include "platform/lua/class_binding.hpp"
#include "services/app_flyer_behaviour.hpp"
#include "services/services_lua.hpp"

void RegisterAppFlyerBehaviour(lua::Registry& registry) {
  using B = AppFlyerBehaviour;
  lua::ClassBinding<B, LuaBehaviour>(registry, "AppFlyerBehaviour")
      .Method("Initialize", &B::Initialize)
      .Method("onAppOpenAttribution", &B::onAppOpenAttribution)
      .Method("onAppOpenAttributionFailure", &B::onAppOpenAttributionFailure)
      .Method("onConversionDataFail", &B::onConversionDataFail)
      .Method("onConversionDataSuccess", &B::onConversionDataSuccess);
}

// The reference only supplies its Lua state, so the handle is made in the state of the function it
// is passed to.
lua::Value ScriptHandle(const lua::Reference& anyValue, AppFlyerBehaviour& behaviour) {
  return lua::ObjectValue(anyValue.state(), &behaviour);
}
