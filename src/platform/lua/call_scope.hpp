#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct lua_State;

namespace lua {
class Reference;
class Table;
class Function;
class Value;
}  // namespace lua

namespace lua::detail {

// One protected call from the host into Lua, kept free of the Lua headers so that host code
// can call script functions. The constructor pushes the function, Push adds arguments, Call
// runs it; the destructor puts the stack back where it found it, whatever happened.
class CallScope {
 public:
  // Throws Error when the function's runtime is gone or the reference is empty.
  explicit CallScope(const Reference& function);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  void PushNil();
  void PushBoolean(bool b);
  void PushInteger(std::int64_t i);
  void PushNumber(double d);
  void PushString(std::string_view s);
  void PushReference(const Reference& r);
  void PushValue(const Value& v);

  // nresults < 0 keeps every result. Throws Error with the script's traceback.
  void Call(int nargs, int nresults);
  int ResultCount() const;

  // Result i counts from 1. The readers throw Error on a type mismatch.
  bool ReadBoolean(int i) const;
  std::int64_t ReadInteger(int i) const;
  double ReadNumber(int i) const;
  std::string ReadString(int i) const;
  Value ReadValue(int i) const;

 private:
  lua_State* L_;
  int base_;
};

template <class T>
void PushArgument(CallScope& scope, const T& value) {
  if constexpr (std::same_as<T, bool>) {
    scope.PushBoolean(value);
  } else if constexpr (std::integral<T> || std::is_enum_v<T>) {
    scope.PushInteger(static_cast<std::int64_t>(value));
  } else if constexpr (std::floating_point<T>) {
    scope.PushNumber(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    scope.PushString(std::string_view(value));
  } else if constexpr (std::same_as<T, Value>) {
    scope.PushValue(value);
  } else if constexpr (std::same_as<T, std::nullptr_t>) {
    scope.PushNil();
  } else {
    static_assert(std::is_base_of_v<Reference, T>,
                  "host objects reach scripts through the binding layer, not through this call");
    scope.PushReference(value);
  }
}

// Defined beside Value, which it needs complete.
template <class R>
R ReadResult(const CallScope& scope, int i);

}  // namespace lua::detail
