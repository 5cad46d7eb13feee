#include <utility>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/routine.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterBehaviour(Registry& registry) {
  using engine::Behaviour;
  ClassBinding<Behaviour, engine::Component>(registry, "Behaviour")
      .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled)
      // The routine leaves the script's value, which stays behind empty: a second start would
      // otherwise run nothing and say nothing.
      .Method("StartCoroutine",
              [](Behaviour& self, engine::Routine& routine) {
                if (!routine) throw Error("StartCoroutine: this routine was started already");
                return self.StartCoroutine(std::move(routine));
              })
      .Method("StopCoroutine",
              [](Behaviour& self, const engine::RoutineHandle* handle) {
                if (handle != nullptr) self.StopCoroutine(*handle);
              })
      .Method("StopAllCoroutines", &Behaviour::StopAllCoroutines);
}

}  // namespace lua
