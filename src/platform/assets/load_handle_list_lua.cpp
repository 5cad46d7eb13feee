/*
 * Registers a list type with Lua, LoadHandleList, whose elements are the content system's load
 * handles.
 */
#include "platform/assets/assets_lua.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/lua/list_binding.hpp"

namespace assets {

void RegisterLoadHandleList(lua::Registry& registry) {
  lua::BindList<LoadHandle, lua::ListMaking::Shared>(registry, "LoadHandleList");
}

}  // namespace assets
