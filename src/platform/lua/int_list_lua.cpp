/*
 * Gives scripts a list of 32-bit integers under the name IntList.
 */
#include "platform/engine/vector3_int.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterIntList(Registry& registry) { BindList<std::int32_t>(registry, "IntList"); }

}  // namespace lua
