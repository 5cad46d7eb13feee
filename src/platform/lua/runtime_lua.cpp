#include <optional>
#include <string>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/runtime.hpp"

namespace lua {

// The runtime as scripts reach it (through the host's GetLuaEnv): a borrowed handle, since
// the host owns the runtime. Disposing is the host's business and is not offered.
void RegisterLuaEnv(Registry& registry) {
  ClassBinding<Runtime>(registry, "LuaEnv")
      .Property("Global", [](const Runtime& runtime) { return runtime.Globals(); })
      .Method("NewTable", [](const Runtime& runtime) { return runtime.NewTable(); })
      .Method("DoString",
              [](Runtime& runtime, const std::string& chunk,
                 const std::optional<std::string>& chunkName) {
                return TableOf<Value>{runtime.DoString(chunk, chunkName.value_or("chunk"))};
              })
      .Method("Tick", &Runtime::Tick)
      .Method("FullGc", [](Runtime& runtime) { lua_gc(runtime.state(), LUA_GCCOLLECT); });
}

}  // namespace lua
