#pragma once

#include <lua.hpp>

#include <exception>
#include <string>

#include "platform/lua/box.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua::detail {

// Thrown by argument conversion; the trampoline turns it into the usual "bad argument" text
// once it knows the function's name.
struct ArgumentError {
  int index;
  std::string expected;
};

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
template <class Body>
bool Protect(lua_State* L, Body&& body, const char* function = nullptr,
             int argumentShift = 0) noexcept {
  std::string& pending = Data(L).pendingError;
  try {
    body();
    return true;
  } catch (const ArgumentError& e) {
    try {
      const std::string name = function != nullptr ? function : "?";
      const int argument = e.index - argumentShift;
      pending = argument == 0 && argumentShift == 1
                    ? "calling '" + name + "' on bad self (" + e.expected + ")"
                    : "bad argument #" + std::to_string(argument) + " to '" + name + "' (" +
                          e.expected + ")";
    } catch (...) {
      pending = "bad argument";
    }
  } catch (const DestroyedObject& e) {
    try {
      pending = std::string("attempt to use '") + (function != nullptr ? function : "?") +
                "' on a destroyed " + e.cls->shortName;
    } catch (...) {
      pending = "attempt to use a destroyed object";
    }
  } catch (const Error& e) {
    pending = e.message();
  } catch (const std::exception& e) {
    pending = e.what();
  } catch (...) {
    pending = "unknown C++ exception";
  }
  return false;
}

// Raises the pending error as a Lua error; never returns. Its own frame owns nothing.
int RaisePending(lua_State* L);

// "number expected, got string" for the value at index.
std::string Expected(lua_State* L, int index, const char* what);

}  // namespace lua::detail
