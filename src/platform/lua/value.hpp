#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/lua/function.hpp"
#include "platform/lua/invoke_function.hpp"
#include "platform/lua/reference.hpp"
#include "platform/lua/table.hpp"

namespace lua {

// One Lua value copied out of the runtime: plain values by value, everything else by reference
// (tables, functions, and host objects or other userdata as a plain Reference). Integers keep
// their subtype: 3 and 3.0 arrive as Integer and Number.
class Value {
 public:
  enum class Type { Nil, Boolean, Integer, Number, String, Table, Function, Other };

  Value() = default;
  Value(std::nullptr_t) {}     // NOLINT(google-explicit-constructor)
  Value(bool b) : data_(b) {}  // NOLINT(google-explicit-constructor)
  template <std::integral I>
  requires(!std::same_as<I, bool>) Value(I i)
      : data_(static_cast<std::int64_t>(i)) {}  // NOLINT(google-explicit-constructor)
  template <std::floating_point F>
  Value(F f) : data_(static_cast<double>(f)) {}         // NOLINT(google-explicit-constructor)
  Value(const char* s) : data_(std::string(s)) {}       // NOLINT(google-explicit-constructor)
  Value(std::string_view s) : data_(std::string(s)) {}  // NOLINT(google-explicit-constructor)
  Value(std::string s) : data_(std::move(s)) {}         // NOLINT(google-explicit-constructor)
  Value(Table t);                                       // NOLINT(google-explicit-constructor)
  Value(Function f);                                    // NOLINT(google-explicit-constructor)
  Value(Reference r) : data_(std::move(r)) {}           // NOLINT(google-explicit-constructor)

  Type type() const noexcept { return static_cast<Type>(data_.index()); }
  bool IsNil() const noexcept { return type() == Type::Nil; }

  // Each throws Error naming the expected and the actual type on a mismatch. AsInteger accepts a
  // float with an exact integer value, AsNumber either number subtype.
  bool AsBoolean() const;
  std::int64_t AsInteger() const;
  double AsNumber() const;
  const std::string& AsString() const;
  // Nil gives an empty table or function, so optional members read as "absent".
  Table AsTable() const;
  Function AsFunction() const;
  // The held reference of a table, function or other referenced value; throws Error for nil
  // and plain values.
  const Reference& AsReference() const;

  template <class T>
  T As() const;

  // The Lua type name ("nil", "number", "table", ...).
  std::string_view TypeName() const noexcept;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Table, Function, Reference>
      data_;
};

// The arguments of a call from its position on, any number of them, as a script passes a list
// of values to a host function; a bound function takes it as its last parameter.
struct Rest {
  std::vector<Value> values;
};

template <class T>
T Value::As() const {
  if constexpr (std::same_as<T, Value>) {
    return *this;
  } else if constexpr (std::same_as<T, bool>) {
    return AsBoolean();
  } else if constexpr (std::integral<T>) {
    return static_cast<T>(AsInteger());
  } else if constexpr (std::floating_point<T>) {
    return static_cast<T>(AsNumber());
  } else if constexpr (std::same_as<T, std::string>) {
    return AsString();
  } else if constexpr (std::same_as<T, Table>) {
    return AsTable();
  } else {
    static_assert(std::same_as<T, Function>, "Value::As supports plain values, Table and Function");
    return AsFunction();
  }
}

template <class T>
T Table::Get(std::string_view key) const {
  return Get(key).template As<T>();
}

template <class T>
T Table::Get(std::int64_t index) const {
  return Get(index).template As<T>();
}

namespace detail {
template <class R>
R InvokeForValueAs(const Reference& function, const Argument* args, int count) {
  return InvokeForValue(function, args, count).template As<R>();
}
}  // namespace detail

}  // namespace lua
