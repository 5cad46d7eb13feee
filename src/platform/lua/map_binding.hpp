/*
 * Binds a std::map type as a dictionary class for scripts, with the ListMaking choice deciding who
 * may own a map a script makes. Failures are reported by throwing standard exceptions whose text
 * quotes the key, so Key must convert to std::string. Set goes through operator[], so Item must
 * also be default constructible.
 */
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/list_binding.hpp"

namespace lua {

// The map operations every bound std::map type shares: Add refuses a key already present and
// Get a key that is missing, as a dictionary's Add and indexer do; Set adds or replaces.
template <class Key, class Item, ListMaking making = ListMaking::Owned>
void BindMap(Registry& registry, std::string_view name) {
  using Map = std::map<Key, Item, std::less<>>;
  ClassBinding<Map> binding(registry, name);
  if constexpr (making == ListMaking::Shared) {
    binding.Factory([] { return std::make_shared<Map>(); });
  } else {
    binding.template Constructor<>();
  }
  binding
      .Method("Add",
              [](Map& map, const Key& key, const Item& item) {
                // emplace leaves the map alone when the key exists and reports false, so a refused
                // Add keeps the old item.
                if (!map.emplace(key, item).second) {
                  throw std::invalid_argument("an item with the key \"" + std::string(key) +
                                              "\" has already been added");
                }
              })
      .Method("Set", [](Map& map, const Key& key, const Item& item) { map[key] = item; })
      .Method("Get",
              [](const Map& map, const Key& key) -> Item {
                // One lookup serves both the check and the result; operator[] would insert a
                // missing key and cannot be used on a const map.
                const auto found = map.find(key);
                if (found == map.end()) {
                  throw std::out_of_range("the key \"" + std::string(key) +
                                          "\" is not in the dictionary");
                }
                return found->second;
              })
      .Method("ContainsKey",
              [](const Map& map, const Key& key) { return map.find(key) != map.end(); })
      .Method("Remove", [](Map& map, const Key& key) { return map.erase(key) > 0; })
      .Method("Clear", [](Map& map) { map.clear(); })
      .Method("Keys",
              [](const Map& map) {
                // A copy of the keys in the map's ascending order, not in the order they were
                // added: adding "b" then "a" lists "a", "b".
                TableOf<Key> keys;
                keys.items.reserve(map.size());
                for (const auto& entry : map) keys.items.push_back(entry.first);
                return keys;
              })
      .Property("Count", [](const Map& map) { return static_cast<int>(map.size()); });
}

}  // namespace lua
