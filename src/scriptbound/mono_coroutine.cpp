/*
 * Hands routines to the shared runner, or drops them without one.
 */
#include "scriptbound/mono_coroutine.hpp"

#include <utility>

engine::RoutineHandle MonoCoroutine::Run(engine::Routine routine) {
  MonoCoroutine* runner = Instance();
  if (runner == nullptr) return {};
  return runner->StartCoroutine(std::move(routine));
}
