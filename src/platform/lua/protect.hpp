#pragma once

#include <lua.hpp>

#include <string>
#include <utility>

#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua::detail {

// Thrown by argument conversion; the trampoline turns it into the usual "bad argument" text
// once it knows the function's name.
struct ArgumentError {
  int index;
  std::string expected;
};

// Inside a catch handler: keeps the text of the exception being handled as the runtime's
// pending error, worded for function (whose first argumentShift stack slots are not the
// script's arguments: self, the class table).
void StorePending(lua_State* L, const char* function, int argumentShift) noexcept;

// The boundary discipline of every C function that runs C++ code: body runs inside try, and a
// C++ exception leaves only its text behind, in the runtime, never on this frame. The caller
// raises it with RaisePending after every C++ frame that owns something has returned, so the
// longjmp of lua_error crosses no destructor.
//
//   int Trampoline(lua_State* L) {
//     int results = 0;
//     if (!Protect(L, [&] { results = ...; })) return RaisePending(L);
//     return results;
//   }
//
// Always inlined: it sits in every bound call, and its happy path is just the body.
template <class Body>
[[gnu::always_inline]] inline bool Protect(lua_State* L, Body&& body,
                                           const char* function = nullptr,
                                           int argumentShift = 0) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    StorePending(L, function, argumentShift);
  }
  return false;
}

// Raises the pending error as a Lua error; never returns. Its own frame owns nothing.
int RaisePending(lua_State* L);

template <class Pushes>
int PushStep(lua_State* L) {
  auto& pushes = *static_cast<Pushes*>(lua_touserdata(L, 1));
  int count = 0;
  if (!Protect(L, [&] { count = pushes(); })) return RaisePending(L);
  return count;
}

// Runs pushes (which pushes values and returns how many) in a protected call of its own and
// leaves the values on the stack. Pushing allocates, and Lua raises a failed allocation with
// longjmp: this way it unwinds to here, not across the C++ frames that own the values being
// pushed (a result string, the arguments of a constructor). Throws Error with the Lua error's
// message ("not enough memory", or the memory limit's text when the limit refused), or rethrows
// as Error what pushes threw.
// Pops the error a failed protected step left and throws it as Error; a failed allocation that
// the memory limit refused says so.
[[noreturn]] void ThrowStepError(lua_State* L, int status);

template <class Pushes>
int PushProtected(lua_State* L, Pushes& pushes) {
  if (lua_checkstack(L, 2) == 0) throw Error("stack overflow (pushing results)");
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &PushStep<Pushes>);
  lua_pushlightuserdata(L, &pushes);
  const int status = lua_pcall(L, 1, LUA_MULTRET, 0);
  if (status != LUA_OK) ThrowStepError(L, status);
  return lua_gettop(L) - top;
}

// "number expected, got string" for the value at index.
std::string Expected(lua_State* L, int index, const char* what);

}  // namespace lua::detail
