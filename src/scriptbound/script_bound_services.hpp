#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lua {
class Runtime;
}

// Where the script-bound components reach the rest of the host: the script runtime, the
// script text of an asset name and the release of an object template's load. Each starts
// with the default told beside it; the application may install others. Process-wide, main
// thread only.
struct ScriptBoundServices {
  // The live script runtime, or null. Default: the script host's (XLuaManager::GetLuaEnv).
  std::function<lua::Runtime*()> runtime;
  // The text of a script by asset name, or none. Default: XLuaManager::LoadLua.
  std::function<std::optional<std::string>(std::string& path)> loadLua;
  // Releases the load of the object template at an address, with every instance made from it.
  // Default: AddressablesLoader::ReleasePrefab.
  std::function<void(const std::string& address)> releasePrefab;

  static ScriptBoundServices& Current();
  static ScriptBoundServices Defaults();

  // What a component made from a template does as it goes: releases the template's load at
  // `address` through the current releasePrefab, unless the address is empty or none is
  // installed. A failure of the release is logged like a failed hook, not thrown.
  static void ReleaseTemplate(const std::string& address);
};
