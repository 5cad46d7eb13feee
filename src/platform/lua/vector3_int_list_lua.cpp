#include "platform/engine/vector3_int.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// Items cross as Vector3Int values: Get and ToTable hand out copies, Add and Set copy in.
void RegisterVector3IntList(Registry& registry) {
  BindList<engine::Vector3Int>(registry, "Vector3IntList");
}

}  // namespace lua
