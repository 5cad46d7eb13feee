#include "platform/assets/assets_lua.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/lua/class_binding.hpp"

namespace assets {

// Copies share the load's state, so a handle a script got from a list releases the load itself.
// IsDone, PercentComplete and OperationException let a script poll a handle it was given.
void RegisterLoadHandle(lua::Registry& registry) {
  lua::ClassBinding<LoadHandle>(registry, "LoadHandle")
      .Constructor<>()
      .Property("IsDone", &LoadHandle::isDone)
      .Property("PercentComplete", &LoadHandle::PercentComplete)
      .Method("IsValid", &LoadHandle::IsValid)
      .Method("OperationException", &LoadHandle::OperationException)
      .Method("Release", &LoadHandle::Release);
}

}  // namespace assets
