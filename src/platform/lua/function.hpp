#pragma once

#include <span>
#include <type_traits>
#include <vector>

#include "platform/lua/call_scope.hpp"
#include "platform/lua/reference.hpp"

namespace lua {

class Value;

// A held Lua function (or any callable value). Every call is a protected call: a script error
// throws Error carrying the message and the traceback, and the Lua stack is left as found.
class Function : public Reference {
 public:
  Function() = default;

  // Arguments: numbers, booleans, strings, Value, Table, Function, Reference. R is void, a
  // plain value, std::string, Value, Table or Function; it reads the first result (nil when
  // the function returned none).
  template <class R = void, class... Args>
  R Call(const Args&... args) const;

  // Every result, whatever their number.
  std::vector<Value> CallAll(std::span<const Value> args = {}) const;

  // Holds the value at index; throws Error when it is not a function.
  static Function FromStack(lua_State* L, int index);

 private:
  explicit Function(Reference reference) : Reference(std::move(reference)) {}
};

template <class R, class... Args>
R Function::Call(const Args&... args) const {
  detail::CallScope scope(*this);
  (detail::PushArgument(scope, args), ...);
  if constexpr (std::is_void_v<R>) {
    scope.Call(static_cast<int>(sizeof...(Args)), 0);
  } else {
    scope.Call(static_cast<int>(sizeof...(Args)), 1);
    return detail::ReadResult<R>(scope, 1);
  }
}

}  // namespace lua

#include "platform/lua/value.hpp"
