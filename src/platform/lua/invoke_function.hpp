#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

struct lua_State;

namespace lua {
class Reference;
class Value;
}  // namespace lua

namespace lua::detail {

// One argument of a host-to-Lua call, packed so the whole call is a single out-of-line
// function: this is the host's hottest path into scripts, and it stays free of the Lua headers.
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

// What the caller wants back, and the type *out points to: nothing; bool; std::int64_t;
// double; std::string; Value (the first result, nil when there is none); std::vector<Value>
// (every result).
enum class ResultKind { None, Boolean, Integer, Number, String, Value, All };

// Calls function with the arguments as a protected call with a traceback handler and stores
// the result in *out. Throws Error on a script error, a result of the wrong type, or when the
// function's runtime is gone. Leaves the Lua stack as it found it.
void InvokeFunction(const Reference& function, const Argument* args, int count, ResultKind kind,
                    void* out);

}  // namespace lua::detail
