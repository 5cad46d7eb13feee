#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/lua/invoke.hpp"
#include "platform/lua/stack.hpp"

namespace lua::detail {

// What a script sees of one C++ type at the boundary, for the tools that document the surface.
// Made only when a tool asks (through the Describe pointers the bindings keep), so binding a
// class costs no more than storing a pointer.
struct ScriptType {
  std::string_view builtin;              // "integer", "string", ...; empty for a host class
  const std::type_info* host = nullptr;  // a bound class, named by the registry
  bool nilable = false;
  bool array = false;     // a new script array of the type
  bool callback = false;  // a script function wrapped to fun(parameters): results
  std::vector<ScriptType> parameters;
  std::vector<ScriptType> results;
};

struct Signature {
  std::vector<ScriptType> parameters;
  std::vector<ScriptType> results;
  bool variadic = false;  // the last parameter takes the rest of the arguments
};

template <class P>
ScriptType TypeOf();

template <class R, class... A>
ScriptType CallbackType() {
  ScriptType type;
  type.callback = true;
  type.nilable = true;
  (type.parameters.push_back(TypeOf<A>()), ...);
  if constexpr (!std::is_void_v<R>) type.results.push_back(TypeOf<R>());
  return type;
}

template <class F>
struct CallbackOf;
template <class R, class... A>
struct CallbackOf<std::function<R(A...)>> {
  static ScriptType Make() { return CallbackType<R, A...>(); }
};

template <class P>
ScriptType TypeOf() {
  using T = std::remove_cvref_t<P>;
  const auto builtin = [](std::string_view name, bool nilable = false) {
    ScriptType type;
    type.builtin = name;
    type.nilable = nilable;
    return type;
  };
  if constexpr (std::is_same_v<T, bool>) {
    return builtin("boolean");
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return builtin("integer");
  } else if constexpr (std::is_floating_point_v<T>) {
    return builtin("number");
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                       std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
                       std::is_array_v<T>) {
    return builtin("string");
  } else if constexpr (std::is_same_v<T, Table>) {
    return builtin("table", true);
  } else if constexpr (std::is_same_v<T, Function>) {
    return builtin("function", true);
  } else if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, Rest> ||
                       std::is_base_of_v<Reference, T>) {
    return builtin("any");
  } else if constexpr (IsStdFunction<T>::value) {
    return CallbackOf<T>::Make();
  } else if constexpr (IsOptional<T>::value) {
    ScriptType type = TypeOf<typename T::value_type>();
    type.nilable = true;
    return type;
  } else if constexpr (IsWeakRef<T>::value) {
    return TypeOf<typename IsWeakRef<T>::Element*>();
  } else if constexpr (IsSharedPtr<T>::value) {
    return TypeOf<typename T::element_type*>();
  } else if constexpr (IsTableOf<T>::value) {
    ScriptType type = TypeOf<typename decltype(T::items)::value_type>();
    type.array = true;
    return type;
  } else if constexpr (std::is_pointer_v<T>) {
    ScriptType type = TypeOf<std::remove_cv_t<std::remove_pointer_t<T>>>();
    type.nilable = true;
    return type;
  } else {
    ScriptType type;
    type.host = &typeid(T);
    return type;
  }
}

template <class... A>
void AddParameters(Signature& signature, TypeList<A...> /*unused*/) {
  (
      [&] {
        if constexpr (std::is_same_v<std::remove_cvref_t<A>, Rest>) {
          signature.variadic = true;
        } else {
          signature.parameters.push_back(TypeOf<A>());
        }
        if constexpr (kIsOutArgument<A>) signature.results.push_back(TypeOf<A>());
      }(),
      ...);
}

template <class... A>
struct DropFirst;
template <class S, class... A>
struct DropFirst<TypeList<S, A...>> {
  using type = TypeList<A...>;
};

// The script's view of a bound function: with dropSelf, its first parameter is the object a
// method is called on, which the script passes as self rather than as an argument.
template <class F, bool dropSelf>
Signature DescribeFunction() {
  using Traits = FunctionTraits<F>;
  using Arguments = typename Traits::Arguments;
  Signature signature;
  if constexpr (!std::is_void_v<typename Traits::Result>) {
    signature.results.push_back(TypeOf<typename Traits::Result>());
  }
  if constexpr (dropSelf && !Traits::isMember) {
    AddParameters(signature, typename DropFirst<Arguments>::type{});
  } else {
    AddParameters(signature, Arguments{});
  }
  return signature;
}

template <class T, class... A>
Signature DescribeConstructor() {
  Signature signature;
  signature.results.push_back(TypeOf<T>());
  AddParameters(signature, TypeList<A...>{});
  return signature;
}

template <class G>
ScriptType DescribeGetter() {
  return TypeOf<typename FunctionTraits<G>::Result>();
}

}  // namespace lua::detail
