#pragma once

#include "platform/engine/routine.hpp"
#include "platform/lua/function.hpp"

namespace lua {

// A script function run as a stepwise routine: a Lua coroutine resumed once per due pass of the
// routine it becomes. What it yields decides the wait: nothing or nil, the next frame; a number,
// that many seconds of engine time; a Routine value, that routine run to its end inside this
// one; a RoutineHandle, until the started routine it stands for has ended. Anything else, and
// any error the function raises, is logged as an error with the script's traceback and ends
// this routine only. A script routine steps at most once per frame after a wait: one that waited
// for a routine that had ended within the frame it was yielded in goes on in the next frame.
// Script routines may wait on one another up to 200 deep; a deeper one ends at once with an
// error.
//
// Each resume is a host call into the runtime, under its time-out and memory limit. Once the
// runtime is disposed (a restart) the routine ends at its next step without touching Lua.
engine::Routine ScriptRoutine(Function body);

}  // namespace lua
