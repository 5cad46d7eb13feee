#pragma once

#include <lua.hpp>

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "platform/lua/invoke_function.hpp"
#include "platform/lua/reference.hpp"
#include "platform/lua/running_scope.hpp"

// The typed path of Function::Call: every host frame and every script callback goes through
// it, so it does in line what a hand-written call would (push, protected call with the resident
// handler, read one result) and leaves only the failures out of line.
namespace lua::detail {

[[noreturn, gnu::noinline, gnu::cold]] void ThrowNoFunction();
// Pops the error the handler left (and the handler, when one was pushed for the call), then
// throws it.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowCallError(lua_State* L, int handlers);
// Reads the type of the value on top; the caller's Pop removes it.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowWrongResult(lua_State* L, const char* expected);

// Pops a known number of values on every way out. Counting instead of reading lua_gettop back
// keeps one API call off the host's hottest path into scripts.
class Pop {
 public:
  Pop(lua_State* L, int count) noexcept : L_(L), count_(count) {}
  ~Pop() { lua_pop(L_, count_); }
  Pop(const Pop&) = delete;
  Pop& operator=(const Pop&) = delete;

 private:
  lua_State* L_;
  int count_;
};

template <class T>
void PushPlain(lua_State* L, const T& value) {
  if constexpr (std::same_as<T, bool>) {
    lua_pushboolean(L, value ? 1 : 0);
  } else if constexpr (std::integral<T> || std::is_enum_v<T>) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
  } else if constexpr (std::floating_point<T>) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
  } else {
    static_assert(std::same_as<T, std::nullptr_t>);
    lua_pushnil(L);
  }
}

template <class R>
R ReadPlain(lua_State* L) {
  if constexpr (std::same_as<R, bool>) {
    return lua_toboolean(L, -1) != 0;
  } else if constexpr (std::integral<R> || std::is_enum_v<R>) {
    int ok = 0;
    const lua_Integer result = lua_tointegerx(L, -1, &ok);
    if (ok == 0) [[unlikely]]
      ThrowWrongResult(L, "integer");
    return static_cast<R>(result);
  } else {
    int ok = 0;
    const lua_Number result = lua_tonumberx(L, -1, &ok);
    if (ok == 0) [[unlikely]]
      ThrowWrongResult(L, "number");
    return static_cast<R>(result);
  }
}

template <class R, class... Args>
R CallPlain(const Reference& function, const Args&... args) {
  StateAnchor* anchor = function.anchor();
  if (anchor == nullptr || anchor->state == nullptr || function.slot() == LUA_NOREF) [[unlikely]]
    ThrowNoFunction();
  const RunningScope running(*anchor);
  lua_State* L = anchor->state;
  const int handlers = running.HandlerInReach(L) ? 0 : 1;
  if (handlers != 0) lua_pushcfunction(L, MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, function.slot());
  (PushPlain(L, args), ...);
  constexpr int count = static_cast<int>(sizeof...(Args));
  constexpr int results = std::is_void_v<R> ? 0 : 1;
  if (lua_pcall(L, count, results, handlers != 0 ? -(count + 2) : kResidentHandler) != LUA_OK)
      [[unlikely]]
    ThrowCallError(L, handlers);
  const Pop pop(L, results + handlers);
  if constexpr (!std::is_void_v<R>) return ReadPlain<R>(L);
}

}  // namespace lua::detail
