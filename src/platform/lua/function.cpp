/*
 * Runs held Lua functions as protected calls and turns their results into C++ values. Each
 * InvokeFor function gets the live state through Anchor, opens a RunningScope on it and lets
 * CallProtected push the function with its packed arguments and call it. The result is then read
 * from the top of the stack and popped together with the handler, if one was pushed. A failed call
 * pops its own entries and leaves as an Error. CallAll packs its values and takes the same path.
 */
#include "platform/lua/function.hpp"

#include <lua.hpp>

#include <algorithm>
#include <string>

#include "platform/lua/error.hpp"
#include "platform/lua/function_call.hpp"
#include "platform/lua/protect.hpp"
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

// Refuses a reference that never had a state as well as one whose runtime is gone, so callers can
// use anchor.state unchecked. The slot is tested later, in CallProtected.
StateAnchor& Anchor(const Reference& function) {
  StateAnchor* anchor = function.anchor();
  if (anchor == nullptr || anchor->state == nullptr) [[unlikely]]
    ThrowNoFunction();
  return *anchor;
}

// Text has to be copied into Lua's memory when pushed, whether it comes bare or inside a Value,
// and that copy can fail.
bool Allocates(const Argument& a) {
  return a.kind == Argument::Kind::String ||
         (a.kind == Argument::Kind::Value && a.value->type() == Value::Type::String);
}

// Pushes the arguments; a failed allocation unwinds to the protected step of the text among
// them, not over the host's frames.
void PushArguments(lua_State* L, const Argument* args, int count, int& pushed) {
  if (std::none_of(args, args + count, Allocates)) {
    if (lua_checkstack(L, count) == 0) throw Error("stack overflow (call arguments)");
    // Counts an argument only once it is on the stack, so the caller's cleanup pops exactly what
    // was pushed if a later one throws.
    for (int i = 0; i < count; ++i, ++pushed) PushArgument(L, args[i]);
    return;
  }
  auto pushes = [&] {
    if (lua_checkstack(L, count) == 0) throw Error("stack overflow (call arguments)");
    for (int i = 0; i < count; ++i) PushArgument(L, args[i]);
    return count;
  };
  // The count grows only after the whole step has succeeded; if it throws, the caller pops just
  // the function and the handler.
  pushed += PushProtected(L, pushes);
}

// Pushes the function and the arguments (after a handler when the resident one is out of
// reach) and makes the call. On success the results are left on the stack above the handler
// pushed, if any; returns how many handlers that is (0 or 1), for the caller to pop with the
// results. Inlined into each caller: one call frame less per script call.
[[gnu::always_inline]] inline int CallProtected(const RunningScope& running, lua_State* L,
                                                const Reference& function, const Argument* args,
                                                int count, int wanted) {
  if (function.slot() == LUA_NOREF) [[unlikely]]
    ThrowNoFunction();
  const int handlers = running.HandlerInReach(L) ? 0 : 1;
  if (handlers != 0) lua_pushcfunction(L, MessageHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, function.slot());
  int pushed = 1 + handlers;
  try {
    PushArguments(L, args, count, pushed);
  } catch (...) {
    lua_pop(L, pushed);
    throw;
  }
  // lua_pcall wants the handler's position relative to the top. With two arguments the stack ends
  // in handler, function, first, second, so the handler is at -4, which is -(2 + 2).
  const int handler = handlers != 0 ? -(count + 2) : kResidentHandler;
  if (lua_pcall(L, count, wanted, handler) != LUA_OK) [[unlikely]]
    ThrowCallError(L, handlers);
  return handlers;
}

}  // namespace

void ThrowNoFunction() {
  throw Error("call of an empty function reference or of a disposed Lua runtime");
}

void ThrowCallError(lua_State* L, int handlers) {
  // The error is copied into a C++ object before the pop, because Lua may collect the popped
  // value.
  Error error = ErrorFromHandler(L);
  lua_pop(L, 1 + handlers);
  throw error;
}

void ThrowWrongResult(lua_State* L, const char* expected) {
  throw Error(std::string(expected) + " result expected, got " + luaL_typename(L, -1));
}

void InvokeForNothing(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  const int handlers = CallProtected(running, L, function, args, count, 0);
  lua_pop(L, handlers);
}

bool InvokeForBoolean(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  // If the call throws, no Pop exists yet and CallProtected has already cleaned up. Otherwise Pop,
  // declared after the scope, empties the stack while the scope is still open.
  const Pop pop(L, 1 + CallProtected(running, L, function, args, count, 1));
  // Follows Lua's truth rule, so no result type is an error: nil and false give false, while 0 and
  // the empty string give true.
  return lua_toboolean(L, -1) != 0;
}

std::int64_t InvokeForInteger(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  const Pop pop(L, 1 + CallProtected(running, L, function, args, count, 1));
  int ok = 0;
  // Lua's own conversion applies, so the string "10" is accepted as 10. A function that returns
  // nothing yields nil and fails the check.
  const lua_Integer result = lua_tointegerx(L, -1, &ok);
  if (ok == 0) [[unlikely]]
    ThrowWrongResult(L, "integer");
  return result;
}

double InvokeForNumber(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  const Pop pop(L, 1 + CallProtected(running, L, function, args, count, 1));
  int ok = 0;
  const lua_Number result = lua_tonumberx(L, -1, &ok);
  if (ok == 0) [[unlikely]]
    ThrowWrongResult(L, "number");
  return result;
}

std::string InvokeForString(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  const Pop pop(L, 1 + CallProtected(running, L, function, args, count, 1));
  // Stricter than the numeric readers: a number is refused, although lua_tolstring would convert
  // it.
  if (lua_type(L, -1) != LUA_TSTRING) ThrowWrongResult(L, "string");
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  // The explicit size keeps embedded zero bytes, and the copy is made before Pop releases Lua's
  // string.
  return {text, size};
}

Value InvokeForValue(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  const Pop pop(L, 1 + CallProtected(running, L, function, args, count, 1));
  // An absolute index keeps naming the result even if the conversion pushes values of its own.
  return ToValue(L, lua_absindex(L, -1));
}

std::vector<Value> InvokeForAll(const Reference& function, const Argument* args, int count) {
  StateAnchor& anchor = Anchor(function);
  const RunningScope running(anchor);
  lua_State* L = anchor.state;
  const int base = lua_gettop(L);
  // The number of results is known only afterwards, so positions are counted from the old top.
  // With base 4, one handler and three results, the handler is at 5, first is 6 and the top is 8;
  // Pop then removes 8 - 4 = 4 values.
  const int first = base + 1 + CallProtected(running, L, function, args, count, LUA_MULTRET);
  const Pop pop(L, lua_gettop(L) - base);
  std::vector<Value> results;
  results.reserve(static_cast<std::size_t>(lua_gettop(L) - first + 1));
  for (int i = first; i <= lua_gettop(L); ++i) results.push_back(ToValue(L, i));
  return results;
}

}  // namespace detail

std::vector<Value> Function::CallAll(std::span<const Value> args) const {
  std::vector<detail::Argument> packed;
  packed.reserve(args.size());
  for (const Value& arg : args) packed.push_back(detail::MakeArgument(arg));
  return detail::InvokeForAll(*this, packed.data(), static_cast<int>(packed.size()));
}

// Only a real function passes; a table with a __call metamethod is refused here.
Function Function::FromStack(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TFUNCTION) {
    throw Error(std::string("function expected, got ") + luaL_typename(L, index));
  }
  return Function(Reference::FromStack(L, index));
}

}  // namespace lua
