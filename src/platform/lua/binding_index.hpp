#pragma once

#include <array>
#include <string_view>
#include <typeinfo>

namespace lua {

class Registry;

// One entry of a runtime's constant index of bindings: a binder and what it makes, so that it
// runs only when first needed. globals: every global the binder publishes, separated by
// spaces (class names and the roots of their namespaces: "System Random" for System.Random);
// types: every C++ type it declares. The binder runs on the first lookup of one of its
// globals, the first handle of one of its types, or when a class derived from one of them is
// bound.
struct Binding {
  static constexpr std::size_t kMaxTypes = 6;

  void (*bind)(Registry&) = nullptr;
  std::string_view globals;
  std::array<const std::type_info*, kMaxTypes> types{};
};

template <class... T>
constexpr Binding Bind(void (*bind)(Registry&), std::string_view globals) {
  static_assert(sizeof...(T) >= 1 && sizeof...(T) <= Binding::kMaxTypes);
  return Binding{bind, globals, {&typeid(T)...}};
}

}  // namespace lua
