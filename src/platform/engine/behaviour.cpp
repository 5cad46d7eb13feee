/*
 * Passes a behaviour's enabled switch on to the world, and its routine calls to the engine's
 * scheduler with itself as the owner.
 */
#include "platform/engine/behaviour.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace engine {

void Behaviour::set_enabled(bool value) {
  // Writing the value it already has stops here, so Refresh runs only on a change and after
  // enabled_ holds the new value.
  if (enabled_ == value) return;
  enabled_ = value;
  engine().world().Refresh(*this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  // Awake may start routines too: enabled on an active object is enough.
  if (!IsAlive() || !enabled_ || !gameObject().activeInHierarchy()) {
    Log::Error("StartCoroutine ignored: the behaviour on '" + gameObject().name() +
               "' is not active and enabled");
    return {};
  }
  return engine().routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  engine().routines().Stop(handle, this);
}

void Behaviour::StopAllCoroutines() { engine().routines().StopOwnedBy(*this); }

}  // namespace engine
