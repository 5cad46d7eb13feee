#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/lua/invoke_function.hpp"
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
  if constexpr (detail::PlainResult<R> && (detail::PlainArgument<Args> && ...)) {
    return detail::CallPlain<R>(*this, args...);
  } else {
    const std::array<detail::Argument, sizeof...(Args)> packed{detail::MakeArgument(args)...};
    const detail::Argument* data = packed.data();
    const int count = static_cast<int>(sizeof...(Args));
    if constexpr (std::is_void_v<R>) {
      detail::InvokeForNothing(*this, data, count);
    } else if constexpr (std::same_as<R, bool>) {
      return detail::InvokeForBoolean(*this, data, count);
    } else if constexpr (std::integral<R> || std::is_enum_v<R>) {
      return static_cast<R>(detail::InvokeForInteger(*this, data, count));
    } else if constexpr (std::floating_point<R>) {
      return static_cast<R>(detail::InvokeForNumber(*this, data, count));
    } else if constexpr (std::same_as<R, std::string>) {
      return detail::InvokeForString(*this, data, count);
    } else {
      return detail::InvokeForValueAs<R>(*this, data, count);
    }
  }
}

}  // namespace lua

#include "platform/lua/function_call.hpp"
#include "platform/lua/value.hpp"
