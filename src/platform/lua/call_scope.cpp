/*
 * Runs one protected call on the Lua stack, addressing everything relative to the height found at
 * construction. The message handler sits at base_ + 1 and the function above it, followed by the
 * arguments; after Call the results take the function's place.
 */
#include "platform/lua/call_scope.hpp"

#include <lua.hpp>

#include "platform/lua/error.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/value.hpp"

namespace lua::detail {
namespace {

lua_State* StateOf(const Reference& function) {
  lua_State* L = function.state();
  if (L == nullptr) throw Error("call of an empty function reference or of a disposed Lua runtime");
  return L;
}

}  // namespace

// StateOf throws before anything is pushed, so a failed lookup leaves the stack untouched.
CallScope::CallScope(const Reference& function) : L_(StateOf(function)), base_(lua_gettop(L_)) {
  lua_pushcfunction(L_, MessageHandler);
  function.Push(L_);
}

CallScope::~CallScope() { lua_settop(L_, base_); }

void CallScope::PushNil() { lua_pushnil(L_); }
void CallScope::PushBoolean(bool b) { lua_pushboolean(L_, b ? 1 : 0); }
void CallScope::PushInteger(std::int64_t i) { lua_pushinteger(L_, i); }
void CallScope::PushNumber(double d) { lua_pushnumber(L_, d); }
void CallScope::PushString(std::string_view s) { lua_pushlstring(L_, s.data(), s.size()); }
void CallScope::PushReference(const Reference& r) { r.Push(L_); }
void CallScope::PushValue(const Value& v) { detail::PushValue(L_, v); }

void CallScope::Call(int nargs, int nresults) {
  if (lua_pcall(L_, nargs, nresults < 0 ? LUA_MULTRET : nresults, base_ + 1) != LUA_OK) {
    // The error is built from the value on the stack, so this must precede the cut.
    Error error = ErrorFromHandler(L_);
    lua_settop(L_, base_);
    throw error;
  }
}

// The handler is not counted: with base_ 5 and two results the top is 8, giving 2.
int CallScope::ResultCount() const { return lua_gettop(L_) - base_ - 1; }

// Follows Lua truth and does not throw: nil and false give false, while 0 gives true.
bool CallScope::ReadBoolean(int i) const { return lua_toboolean(L_, base_ + 1 + i) != 0; }

// Lua's conversions apply: 3.0 and "3" are accepted as 3, but 3.5 throws.
std::int64_t CallScope::ReadInteger(int i) const {
  int ok = 0;
  const lua_Integer value = lua_tointegerx(L_, base_ + 1 + i, &ok);
  if (ok == 0) throw Error(std::string("integer result expected, got ") +
                           luaL_typename(L_, base_ + 1 + i));
  return value;
}

double CallScope::ReadNumber(int i) const {
  int ok = 0;
  const lua_Number value = lua_tonumberx(L_, base_ + 1 + i, &ok);
  if (ok == 0) throw Error(std::string("number result expected, got ") +
                           luaL_typename(L_, base_ + 1 + i));
  return value;
}

std::string CallScope::ReadString(int i) const {
  // Checks the type itself because lua_tolstring would also accept numbers.
  if (lua_type(L_, base_ + 1 + i) != LUA_TSTRING) {
    throw Error(std::string("string result expected, got ") + luaL_typename(L_, base_ + 1 + i));
  }
  std::size_t size = 0;
  const char* s = lua_tolstring(L_, base_ + 1 + i, &size);
  return {s, size};
}

Value CallScope::ReadValue(int i) const { return ToValue(L_, base_ + 1 + i); }

}  // namespace lua::detail
