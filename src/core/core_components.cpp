/*
 * Fills the component registry by calling each module's own registration function, then adds the
 * script host with its members.
 */
#include "core/core_components.hpp"

#include "core/xlua_manager.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/interface_components.hpp"
#include "scriptbound/scriptbound_components.hpp"
#include "services/services_setup.hpp"
#include "startup/startup_components.hpp"

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  engine::RegisterInterfaceComponents(registry);
  RegisterScriptboundComponents(registry);
  RegisterServiceComponents(registry);
  RegisterStartupComponents(registry);
  // The quoted names are separate from the C++ members, so renaming a member should leave its
  // string as it is for existing scene documents.
  registry.Register<XLuaManager>("XLuaManager")
      .Field("scriptPath", &XLuaManager::scriptPath)
      .Reference("outVersionWindow", &XLuaManager::outVersionWindow)
      .Reference("outVersionRoot", &XLuaManager::outVersionRoot)
      .Reference("bg", &XLuaManager::bg)
      .Reference("Logo", &XLuaManager::Logo);
}
