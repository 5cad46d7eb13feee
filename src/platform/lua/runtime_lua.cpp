#include <optional>
#include <string>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_handle.hpp"

namespace lua {

// The runtime as scripts reach it (through the host's GetLuaEnv). The host owns the runtime,
// so scripts hold it through a RuntimeHandle: once the host disposes it, every member raises a
// script error instead of reaching a freed runtime. Disposing is the host's business and is
// not offered.
void RegisterLuaEnv(Registry& registry) {
  ClassBinding<RuntimeHandle>(registry, "LuaEnv")
      .Equality()
      .Property("Global", [](const RuntimeHandle& env) { return env.Get().Globals(); })
      .Method("NewTable", [](const RuntimeHandle& env) { return env.Get().NewTable(); })
      .Method("DoString",
              [](const RuntimeHandle& env, const std::string& chunk,
                 const std::optional<std::string>& chunkName) {
                return TableOf<Value>{env.Get().DoString(chunk, chunkName.value_or("chunk"))};
              })
      .Method("Tick", [](const RuntimeHandle& env) { env.Get().Tick(); })
      .Method("FullGc", [](const RuntimeHandle& env) { lua_gc(env.Get().state(), LUA_GCCOLLECT); });
}

}  // namespace lua
