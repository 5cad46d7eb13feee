/*
 * Links a new table to the globals, then stores target in the table itself, where it hides any
 * global called target.
 */
#include "platform/lua/private_environment.hpp"

#include "platform/lua/runtime.hpp"

namespace lua {

Table NewPrivateEnvironment(const Runtime& runtime, const Value& target) {
  Table environment = runtime.NewTable();
  {
    const Table meta = runtime.NewTable();
    meta.Set("__index", runtime.Globals());
    environment.SetMetatable(meta);
  }
  environment.Set("target", target);
  return environment;
}

}  // namespace lua
