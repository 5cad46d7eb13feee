#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/assets/assets_lua.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/engine/log.hpp"
#include "platform/lua/class_binding.hpp"

namespace assets {

// Copies share the load's state, so a handle a script got from a list releases the load itself.
// IsDone, PercentComplete and OperationException let a script poll a handle it was given;
// Completed calls a script function with the handle once the operation has ended, succeeded or
// failed, so that the script reads there why it failed.
void RegisterLoadHandle(lua::Registry& registry) {
  lua::ClassBinding<LoadHandle>(registry, "LoadHandle")
      .Constructor<>()
      .Property("IsDone", &LoadHandle::isDone)
      .Property("PercentComplete", &LoadHandle::PercentComplete)
      .Method("IsValid", &LoadHandle::IsValid)
      .Method("OperationException", &LoadHandle::OperationException)
      .Method("Release", &LoadHandle::Release)
      .Method("Completed", [](const LoadHandle& handle, std::function<void(LoadHandle)> callback) {
        if (!callback) return;
        handle.Completed([callback = std::move(callback)](const LoadHandle& done) {
          // A failing script must not take the content system's completion pass with it.
          try {
            callback(done);
          } catch (const std::exception& error) {
            engine::Log::Error(std::string("LoadHandle.Completed callback failed: ") +
                               error.what());
          }
        });
      });
}

}  // namespace assets
