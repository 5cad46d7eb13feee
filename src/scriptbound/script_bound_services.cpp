/*
 * Keeps one process-wide set of replaceable functions through which script-bound components reach
 * the script host and the template loader. Defaults fills the set the first time Current is
 * called; replacing a member of Current afterwards affects later calls.
 */
#include "scriptbound/script_bound_services.hpp"

#include "content/addressables_loader.hpp"
#include "core/xlua_manager.hpp"
#include "platform/engine/guarded_call.hpp"

ScriptBoundServices& ScriptBoundServices::Current() {
  static ScriptBoundServices services = Defaults();
  return services;
}

ScriptBoundServices ScriptBoundServices::Defaults() {
  ScriptBoundServices services;
  services.runtime = []() -> lua::Runtime* {
    // Looked up on each call, so a host created after these defaults were made is still found.
    XLuaManager* host = XLuaManager::FindInstance();
    return host != nullptr ? host->GetLuaEnv() : nullptr;
  };
  services.loadLua = [](std::string& path) { return XLuaManager::LoadLua(path); };
  services.releasePrefab = [](const std::string& address) {
    AddressablesLoader::ReleasePrefab(address);
  };
  return services;
}

void ScriptBoundServices::ReleaseTemplate(const std::string& address) {
  if (address.empty()) return;
  const auto& release = Current().releasePrefab;
  if (release) engine::detail::GuardedCall([&] { release(address); });
}
