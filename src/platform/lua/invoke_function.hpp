#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct lua_State;

namespace lua {
class Reference;
class Value;
}  // namespace lua

namespace lua::detail {

// One argument of a host-to-Lua call that takes or gives more than plain values (a Value, a
// Table, a Function), packed so the whole call is a single out-of-line function. Calls with
// plain arguments and results take the typed path of function_call.hpp instead.
struct Argument {
  enum class Kind : std::uint8_t { Nil, Boolean, Integer, Number, String, Reference, Value };
  Kind kind = Kind::Nil;
  union {
    bool boolean;
    std::int64_t integer;
    double number;
    const char* text;
    const Reference* reference;
    const Value* value;
  };
  std::size_t size = 0;  // of text

  Argument() : integer(0) {}
};

template <class T>
Argument MakeArgument(const T& value) {
  Argument a;
  if constexpr (std::same_as<T, bool>) {
    a.kind = Argument::Kind::Boolean;
    a.boolean = value;
  } else if constexpr (std::integral<T> || std::is_enum_v<T>) {
    a.kind = Argument::Kind::Integer;
    a.integer = static_cast<std::int64_t>(value);
  } else if constexpr (std::floating_point<T>) {
    a.kind = Argument::Kind::Number;
    a.number = static_cast<double>(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    const std::string_view s(value);
    a.kind = Argument::Kind::String;
    a.text = s.data();
    a.size = s.size();
  } else if constexpr (std::same_as<T, Value>) {
    a.kind = Argument::Kind::Value;
    a.value = &value;
  } else if constexpr (std::same_as<T, std::nullptr_t>) {
    a.kind = Argument::Kind::Nil;
  } else {
    static_assert(std::is_base_of_v<Reference, T>,
                  "host objects reach scripts through the binding layer, not through this call");
    a.kind = Argument::Kind::Reference;
    a.reference = &value;
  }
  return a;
}

// Call function with the arguments as a protected call with a traceback handler, each keeping
// what its name says of the results (the first result, nil when there is none; or all of
// them). They throw Error on a script error, a result of the wrong type, or when the
// function's runtime is gone, and leave the Lua stack as they found it.
void InvokeForNothing(const Reference& function, const Argument* args, int count);
bool InvokeForBoolean(const Reference& function, const Argument* args, int count);
std::int64_t InvokeForInteger(const Reference& function, const Argument* args, int count);
double InvokeForNumber(const Reference& function, const Argument* args, int count);
std::string InvokeForString(const Reference& function, const Argument* args, int count);
Value InvokeForValue(const Reference& function, const Argument* args, int count);
std::vector<Value> InvokeForAll(const Reference& function, const Argument* args, int count);
// The first result as a Table, Function or Value; defined beside Value, which it needs.
template <class R>
R InvokeForValueAs(const Reference& function, const Argument* args, int count);

// Arguments and results that the typed path of a call pushes and reads inline. Pushing these
// cannot allocate, so nothing can fail between the push and the protected call; text takes the
// packed path, which pushes it in a protected step (the call may come from a host function a
// script called, whose frames a failed allocation must not unwind).
template <class T>
concept PlainArgument =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::same_as<T, std::nullptr_t>;
template <class R>
concept PlainResult = std::is_void_v<R> || std::is_arithmetic_v<R> || std::is_enum_v<R>;
// The same call as the Invoke functions, inlined where it is made: the arguments are pushed by
// their own types and the result read as R. Defined in function_call.hpp.
template <class R, class... Args>
R CallPlain(const Reference& function, const Args&... args);

}  // namespace lua::detail
