#include "platform/lua/function.hpp"

#include <lua.hpp>

#include "platform/lua/error.hpp"
#include "platform/lua/value.hpp"

namespace lua {

std::vector<Value> Function::CallAll(std::span<const Value> args) const {
  detail::CallScope scope(*this);
  for (const Value& arg : args) scope.PushValue(arg);
  scope.Call(static_cast<int>(args.size()), -1);
  std::vector<Value> results;
  const int count = scope.ResultCount();
  results.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) results.push_back(scope.ReadValue(i));
  return results;
}

Function Function::FromStack(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TFUNCTION) {
    throw Error(std::string("function expected, got ") + luaL_typename(L, index));
  }
  return Function(Reference::FromStack(L, index));
}

}  // namespace lua
