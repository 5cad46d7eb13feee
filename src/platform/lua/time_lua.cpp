/*
 * Offers the engine clock to scripts as static properties bound straight to the engine's Time
 * functions; timeScale is the one entry that also names a setter, which is what lets a script
 * assign to it.
 */
#include "platform/engine/time.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// Read-only but for timeScale: the frame loop owns the clock.
void RegisterTime(Registry& registry) {
  using engine::Time;
  ClassBinding<Time>(registry, "Time")
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("time", &Time::time)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);
}

}  // namespace lua
