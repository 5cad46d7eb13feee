#include "platform/lua/function.hpp"

#include <lua.hpp>

#include <string>

#include "platform/lua/error.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/value.hpp"

namespace lua {
namespace detail {
namespace {

void PushArgument(lua_State* L, const Argument& a) {
  switch (a.kind) {
    case Argument::Kind::Nil: lua_pushnil(L); return;
    case Argument::Kind::Boolean: lua_pushboolean(L, a.boolean ? 1 : 0); return;
    case Argument::Kind::Integer: lua_pushinteger(L, a.integer); return;
    case Argument::Kind::Number: lua_pushnumber(L, a.number); return;
    case Argument::Kind::String: lua_pushlstring(L, a.text, a.size); return;
    case Argument::Kind::Reference: a.reference->Push(L); return;
    case Argument::Kind::Value: PushValue(L, *a.value); return;
  }
}

[[noreturn]] void WrongResult(lua_State* L, int index, const char* expected) {
  throw Error(std::string(expected) + " result expected, got " + luaL_typename(L, index));
}

// Converts the first result (at index) as kind asks.
void StoreResult(lua_State* L, int index, ResultKind kind, void* out) {
  switch (kind) {
    case ResultKind::Boolean:
      *static_cast<bool*>(out) = lua_toboolean(L, index) != 0;
      return;
    case ResultKind::Integer: {
      int ok = 0;
      *static_cast<std::int64_t*>(out) = lua_tointegerx(L, index, &ok);
      if (ok == 0) WrongResult(L, index, "integer");
      return;
    }
    case ResultKind::Number: {
      int ok = 0;
      *static_cast<double*>(out) = lua_tonumberx(L, index, &ok);
      if (ok == 0) WrongResult(L, index, "number");
      return;
    }
    case ResultKind::String: {
      if (lua_type(L, index) != LUA_TSTRING) WrongResult(L, index, "string");
      std::size_t size = 0;
      const char* text = lua_tolstring(L, index, &size);
      static_cast<std::string*>(out)->assign(text, size);
      return;
    }
    case ResultKind::Value: *static_cast<Value*>(out) = ToValue(L, index); return;
    case ResultKind::None:
    case ResultKind::All: return;
  }
}

[[noreturn, gnu::noinline, gnu::cold]] void ThrowNoFunction() {
  throw Error("call of an empty function reference or of a disposed Lua runtime");
}

// Pops the handler and the error it left, then throws it.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowCallError(lua_State* L) {
  Error error = ErrorFromHandler(L);
  lua_pop(L, 2);
  throw error;
}

}  // namespace

// Counts what it pushes instead of reading lua_gettop back: one API call less on the host's
// hottest path into scripts.
void InvokeFunction(const Reference& function, const Argument* args, int count, ResultKind kind,
                    void* out) {
  lua_State* L = function.state();
  if (L == nullptr || function.slot() == LUA_NOREF) [[unlikely]] ThrowNoFunction();
  lua_pushcfunction(L, MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, function.slot());
  int pushed = 2;
  try {
    for (int i = 0; i < count; ++i, ++pushed) PushArgument(L, args[i]);
  } catch (...) {
    lua_pop(L, pushed);
    throw;
  }
  const int first = kind == ResultKind::All ? lua_gettop(L) - count : 0;  // the function's slot
  const int wanted = kind == ResultKind::All ? LUA_MULTRET : kind == ResultKind::None ? 0 : 1;
  if (lua_pcall(L, count, wanted, -(count + 2)) != LUA_OK) [[unlikely]] ThrowCallError(L);
  if (kind == ResultKind::All) {
    auto& results = *static_cast<std::vector<Value>*>(out);
    const int last = lua_gettop(L);
    try {
      results.reserve(static_cast<std::size_t>(last - first + 1));
      for (int i = first; i <= last; ++i) results.push_back(ToValue(L, i));
    } catch (...) {
      lua_settop(L, first - 2);
      throw;
    }
    lua_settop(L, first - 2);
    return;
  }
  try {
    StoreResult(L, -1, kind, out);
  } catch (...) {
    lua_pop(L, 1 + wanted);
    throw;
  }
  lua_pop(L, 1 + wanted);
}

}  // namespace detail

std::vector<Value> Function::CallAll(std::span<const Value> args) const {
  std::vector<detail::Argument> packed;
  packed.reserve(args.size());
  for (const Value& arg : args) packed.push_back(detail::MakeArgument(arg));
  std::vector<Value> results;
  detail::InvokeFunction(*this, packed.data(), static_cast<int>(packed.size()),
                         detail::ResultKind::All, &results);
  return results;
}

Value Function::CallForValue(const detail::Argument* args, int count) const {
  Value result;
  detail::InvokeFunction(*this, args, count, detail::ResultKind::Value, &result);
  return result;
}

Function Function::FromStack(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TFUNCTION) {
    throw Error(std::string("function expected, got ") + luaL_typename(L, index));
  }
  return Function(Reference::FromStack(L, index));
}

}  // namespace lua
