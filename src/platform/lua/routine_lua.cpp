/*
 * Exposes two engine classes to scripts: Routine, built from a script function by a static call,
 * and RoutineHandle, whose running state a script can read.
 */
#include "platform/engine/routine.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/script_routine.hpp"

namespace lua {

void RegisterRoutine(Registry& registry) {
  ClassBinding<engine::Routine>(registry, "Routine")
      .StaticMethod("FromFunction", [](Function body) {
        // Checked before the move, so ScriptRoutine is handed only a non-empty function.
        if (!body) throw Error("Routine.FromFunction needs a function");
        return ScriptRoutine(std::move(body));
      });
  ClassBinding<engine::RoutineHandle>(registry, "RoutineHandle")
      .Property("isRunning", &engine::RoutineHandle::isRunning);
}

}  // namespace lua
