#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/class_binding.hpp"

namespace lua::detail {

// A 0-based index into list; Insert may also name the end (append).
template <class Item>
std::ptrdiff_t CheckedIndex(const std::vector<Item>& list, int index, bool endAllowed) {
  const auto limit = static_cast<long long>(list.size()) + (endAllowed ? 1 : 0);
  if (index < 0 || index >= limit) {
    throw std::out_of_range("index " + std::to_string(index) + " is out of range (Count " +
                            std::to_string(list.size()) + ")");
  }
  return index;
}

}  // namespace lua::detail

namespace lua {

// How a script makes a new list: owned by the script alone, or shared, for a list the host
// adopts when a script assigns it and keeps after the script lets go.
enum class ListMaking { Owned, Shared };

// The list operations every bound vector type shares.
template <class Item, ListMaking making = ListMaking::Owned>
void BindList(Registry& registry, std::string_view name) {
  using List = std::vector<Item>;
  ClassBinding<List> binding(registry, name);
  if constexpr (making == ListMaking::Shared) {
    binding.Factory([] { return std::make_shared<List>(); });
  } else {
    binding.template Constructor<>();
  }
  binding.Method("Add", [](List& list, const Item& item) { list.push_back(item); })
      .Method("Insert",
              [](List& list, int index, const Item& item) {
                list.insert(list.begin() + detail::CheckedIndex(list, index, true), item);
              })
      .Method("RemoveAt",
              [](List& list, int index) {
                list.erase(list.begin() + detail::CheckedIndex(list, index, false));
              })
      .Method("Clear", [](List& list) { list.clear(); })
      .Method("Get",
              [](const List& list, int index) -> Item {
                return list[static_cast<std::size_t>(detail::CheckedIndex(list, index, false))];
              })
      .Method("Set",
              [](List& list, int index, const Item& item) {
                list[static_cast<std::size_t>(detail::CheckedIndex(list, index, false))] = item;
              })
      .Method("ToTable", [](const List& list) { return TableOf<Item>{list}; })
      .Property("Count", [](const List& list) { return static_cast<int>(list.size()); });
}

}  // namespace lua
