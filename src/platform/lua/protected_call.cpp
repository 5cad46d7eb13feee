/*
 * Carries errors across the border between Lua and C++ in both directions. Going out,
 * ProtectedCall runs a function under MessageHandler, which joins message and traceback into one
 * string, and ErrorFromHandler splits that string again into an Error. Going in, StorePending
 * turns a caught exception into text held by the runtime, and RaisePending later raises that text
 * in Lua.
 */
#include <lua.hpp>

#include <string>
#include <string_view>

#include "platform/lua/box.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua::detail {
namespace {
constexpr std::string_view kTracebackMark = "\nstack traceback:";
constexpr std::string_view kOutOfMemory = "not enough memory";
// Lua's own text for every failed allocation; says which limit it was.
std::string Described(lua_State* L, std::string message) {
  // The text is compared first, so an unrelated error does not use up the recorded refusal.
  if (message == kOutOfMemory && Data(L).memory.TakeRefusal()) {
    return Data(L).memory.Describe() + " (" + message + ")";
  }
  return message;
}
}  // namespace

int MessageHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (message == nullptr) {
    if (luaL_callmeta(L, 1, "__tostring") != 0 && lua_type(L, -1) == LUA_TSTRING) {
      message = lua_tostring(L, -1);
    } else {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  // Level 1 starts the traceback at the function that raised the error, leaving out this handler.
  luaL_traceback(L, L, message, 1);
  return 1;
}

Error ErrorFromHandler(lua_State* L) {
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  if (text == nullptr) return Error("(error object is not a string)");
  const std::string_view all(text, size);
  // The last mark is the one to split at, since the message may contain the same text itself.
  // "a.lua:3: boom\nstack traceback:..." gives the message "a.lua:3: boom" and a traceback
  // starting at "stack traceback:"; without a mark the whole text is the message.
  const std::size_t mark = all.rfind(kTracebackMark);
  std::string message(all.substr(0, mark));
  std::string traceback(mark == std::string_view::npos ? std::string_view{} : all.substr(mark + 1));
  return Error(Described(L, std::move(message)), std::move(traceback));
}

void ThrowStepError(lua_State* L, int status) {
  std::string message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object";
  lua_pop(L, 1);
  if (status == LUA_ERRMEM) message = Described(L, std::move(message));
  throw Error(std::move(message));
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
  const int function = lua_gettop(L) - nargs;
  // The resident handler is usable only when it lies below the function being called; otherwise
  // one is inserted for this call.
  if (function > kResidentHandler && HandlerResident(L)) {
    if (lua_pcall(L, nargs, nresults, kResidentHandler) != LUA_OK) {
      Error error = ErrorFromHandler(L);
      // Cut the stack only after the Error has copied its text, which Lua may free once the value
      // is popped.
      lua_settop(L, function - 1);
      throw error;
    }
    return;
  }
  lua_pushcfunction(L, MessageHandler);
  lua_insert(L, function);
  const int status = lua_pcall(L, nargs, nresults, function);
  if (status != LUA_OK) {
    Error error = ErrorFromHandler(L);
    lua_settop(L, function - 1);
    throw error;
  }
  // With top 5 and two arguments, function is 3: the handler took slot 3, results start at 4, and
  // removing it slides them down to 3.
  lua_remove(L, function);
}

void StorePending(lua_State* L, const char* function, int argumentShift) noexcept {
  std::string& pending = Data(L).pendingError;
  const std::string name = function != nullptr ? function : "?";
  try {
    try {
      // Rethrows the exception being handled so that the clauses below can sort it by type; this
      // works only inside a catch handler.
      throw;
    } catch (const ArgumentError& e) {
      const int argument = e.index - argumentShift;
      // With a shift of 1, stack index 3 is reported as argument #2, while index 1 gives 0 and is
      // reported as a bad self.
      pending = argument <= 0 && argumentShift > 0
                    ? "calling '" + name + "' on bad self (" + e.expected + ")"
                    : "bad argument #" + std::to_string(argument) + " to '" + name + "' (" +
                          e.expected + ")";
    } catch (const DestroyedObject& e) {
      pending = "attempt to use '" + name + "' on a destroyed " + e.cls->shortName;
    } catch (const Error& e) {
      pending = e.message();
    } catch (const std::exception& e) {
      pending = e.what();
    } catch (...) {
      pending = "unknown C++ exception";
    }
  } catch (...) {
    pending = "out of memory while reporting an error";
  }
}

int RaisePending(lua_State* L) {
  // Prefixed with the calling script's position, as luaL_error would.
  const std::string& pending = Data(L).pendingError;
  luaL_where(L, 1);
  lua_pushlstring(L, pending.data(), pending.size());
  lua_concat(L, 2);
  // pending is only a reference to the runtime's string, so this jump skips no destructor here.
  return lua_error(L);
}

std::string Expected(lua_State* L, int index, const char* what) {
  return std::string(what) + " expected, got " +
         (lua_type(L, index) == LUA_TNONE ? "no value" : luaL_typename(L, index));
}

}  // namespace lua::detail
