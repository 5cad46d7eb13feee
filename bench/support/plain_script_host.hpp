#pragma once

#include <filesystem>
#include <memory>

struct lua_State;

namespace assets {
class AssetBundle;
}
namespace engine {
class GameObject;
}

namespace bench_support {

// The baseline of a start: what any host has to do to run a global script. It opens both
// bundles, makes a plain lua_State with the standard libraries, `print` sent to the log and a
// searcher that reads modules from the script bundle by the host's rule (a.b is
// Assets/LuaScripts/a/b.lua.txt), and binds by hand, with the plain C API, what the demo's
// global script calls (XLuaManager.LoadJson, three AppConfig values, Vector3Int,
// Vector3IntList, AnimationCurve.Linear, StrictGenerateNewForLua and the IntList it returns).
class PlainScriptHost {
 public:
  PlainScriptHost(const std::filesystem::path& scriptBundle,
                  const std::filesystem::path& dataBundle);
  ~PlainScriptHost();
  PlainScriptHost(const PlainScriptHost&) = delete;
  PlainScriptHost& operator=(const PlainScriptHost&) = delete;

  // Runs Assets/LuaScripts/global/Global.lua.txt in a private environment (its metatable's
  // __index the globals), takes the game application table it returns, runs one collector
  // step and calls the table's _OnUpdate(true). Throws std::runtime_error on a script error.
  // Given an owner, the environment's "target" is a handle to it, as a scene's script host has.
  void RunGlobalScript(engine::GameObject* owner = nullptr);

 private:
  std::shared_ptr<assets::AssetBundle> scripts_;
  std::shared_ptr<assets::AssetBundle> datas_;
  lua_State* L_;
};

}  // namespace bench_support
