/*
 * Registers a list of load handles with the Lua registry under the name LoadHandleList.
 */
#include "platform/assets/assets_lua.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/lua/list_binding.hpp"

namespace assets {

void RegisterLoadHandleList(lua::Registry& registry) {
  lua::detail::BindList<LoadHandle, lua::detail::ListMaking::Shared>(registry, "LoadHandleList");
}

}  // namespace assets
