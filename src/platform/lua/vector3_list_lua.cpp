#include <vector>

#include "platform/engine/vector3.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// The points of a path tween, as scripts build them: items cross as Vector3 copies.
void RegisterVector3List(Registry& registry) { BindList<engine::Vector3>(registry, "Vector3List"); }

}  // namespace lua
