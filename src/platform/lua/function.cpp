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
    case Argument::Kind::Nil:
      lua_pushnil(L);
      return;
    case Argument::Kind::Boolean:
      lua_pushboolean(L, a.boolean ? 1 : 0);
      return;
    case Argument::Kind::Integer:
      lua_pushinteger(L, a.integer);
      return;
    case Argument::Kind::Number:
      lua_pushnumber(L, a.number);
      return;
    case Argument::Kind::String:
      lua_pushlstring(L, a.text, a.size);
      return;
    case Argument::Kind::Reference:
      a.reference->Push(L);
      return;
    case Argument::Kind::Value:
      PushValue(L, *a.value);
      return;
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

[[noreturn, gnu::noinline, gnu::cold]] void ThrowWrongResult(lua_State* L, const char* expected) {
  throw Error(std::string(expected) + " result expected, got " + luaL_typename(L, -1));
}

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

StateAnchor& Anchor(const Reference& function) {
  StateAnchor* anchor = function.anchor();
  if (anchor == nullptr) [[unlikely]]
    ThrowNoFunction();
  return *anchor;
}

// Pushes the handler, the function and the arguments and makes the call. On success the
// handler and the results are left on the stack, for the caller to read and pop. Inlined into
// each caller: one call frame less per script call.
[[gnu::always_inline]] inline lua_State* CallProtected(const Reference& function,
                                                       const Argument* args, int count,
                                                       int wanted) {
  lua_State* L = function.state();
  if (L == nullptr || function.slot() == LUA_NOREF) [[unlikely]]
    ThrowNoFunction();
  lua_pushcfunction(L, MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, function.slot());
  int pushed = 2;
  try {
    for (int i = 0; i < count; ++i, ++pushed) PushArgument(L, args[i]);
  } catch (...) {
    lua_pop(L, pushed);
    throw;
  }
  if (lua_pcall(L, count, wanted, -(count + 2)) != LUA_OK) [[unlikely]]
    ThrowCallError(L);
  return L;
}

}  // namespace

void InvokeForNothing(const Reference& function, const Argument* args, int count) {
  const RunningScope running(Anchor(function));
  lua_pop(CallProtected(function, args, count, 0), 1);
}

bool InvokeForBoolean(const Reference& function, const Argument* args, int count) {
  const RunningScope running(Anchor(function));
  lua_State* L = CallProtected(function, args, count, 1);
  const Pop pop(L, 2);
  return lua_toboolean(L, -1) != 0;
}

std::int64_t InvokeForInteger(const Reference& function, const Argument* args, int count) {
  const RunningScope running(Anchor(function));
  lua_State* L = CallProtected(function, args, count, 1);
  const Pop pop(L, 2);
  int ok = 0;
  const lua_Integer result = lua_tointegerx(L, -1, &ok);
  if (ok == 0) [[unlikely]]
    ThrowWrongResult(L, "integer");
  return result;
}

double InvokeForNumber(const Reference& function, const Argument* args, int count) {
  const RunningScope running(Anchor(function));
  lua_State* L = CallProtected(function, args, count, 1);
  const Pop pop(L, 2);
  int ok = 0;
  const lua_Number result = lua_tonumberx(L, -1, &ok);
  if (ok == 0) [[unlikely]]
    ThrowWrongResult(L, "number");
  return result;
}

std::string InvokeForString(const Reference& function, const Argument* args, int count) {
  const RunningScope running(Anchor(function));
  lua_State* L = CallProtected(function, args, count, 1);
  const Pop pop(L, 2);
  if (lua_type(L, -1) != LUA_TSTRING) ThrowWrongResult(L, "string");
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  return {text, size};
}

Value InvokeForValue(const Reference& function, const Argument* args, int count) {
  const RunningScope running(Anchor(function));
  lua_State* L = CallProtected(function, args, count, 1);
  const Pop pop(L, 2);
  return ToValue(L, lua_absindex(L, -1));
}

std::vector<Value> InvokeForAll(const Reference& function, const Argument* args, int count) {
  lua_State* L = function.state();
  if (L == nullptr) ThrowNoFunction();
  const RunningScope running(*function.anchor());
  const int base = lua_gettop(L);
  CallProtected(function, args, count, LUA_MULTRET);
  const Pop pop(L, lua_gettop(L) - base);
  std::vector<Value> results;
  results.reserve(static_cast<std::size_t>(lua_gettop(L) - base - 1));
  for (int i = base + 2; i <= lua_gettop(L); ++i) results.push_back(ToValue(L, i));
  return results;
}

}  // namespace detail

std::vector<Value> Function::CallAll(std::span<const Value> args) const {
  std::vector<detail::Argument> packed;
  packed.reserve(args.size());
  for (const Value& arg : args) packed.push_back(detail::MakeArgument(arg));
  return detail::InvokeForAll(*this, packed.data(), static_cast<int>(packed.size()));
}

Function Function::FromStack(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TFUNCTION) {
    throw Error(std::string("function expected, got ") + luaL_typename(L, index));
  }
  return Function(Reference::FromStack(L, index));
}

}  // namespace lua
