#pragma once

#include "core/mono_singleton.hpp"
#include "platform/engine/routine.hpp"

// An empty singleton component that runs stepwise routines which must not end with the object
// of whoever asked for them (an analytics upload outlives the window that sent it).
class MonoCoroutine : public MonoSingleton<MonoCoroutine> {
 public:
  // Starts the routine on the shared instance, making it on demand. Without a live engine
  // there is nothing to run on and the routine is dropped unstarted (an empty handle).
  static engine::RoutineHandle Run(engine::Routine routine);
};
