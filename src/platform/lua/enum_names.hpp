#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lua {

// Engine enums reach scripts by name ("Filled", "ScreenSpaceCamera"), so a script never depends
// on how the engine numbers them; names[i] is the enum value i.
template <class Enum, std::size_t N>
std::string EnumName(const std::array<std::string_view, N>& names, Enum value) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? std::string(names[index]) : std::string();
}

template <class Enum, std::size_t N>
Enum EnumFromName(const std::array<std::string_view, N>& names, std::string_view name,
                  std::string_view what) {
  for (std::size_t index = 0; index < N; ++index) {
    if (names[index] == name) return static_cast<Enum>(index);
  }
  std::string known;
  for (const auto each : names) known += (known.empty() ? "" : ", ") + std::string(each);
  throw std::invalid_argument("unknown " + std::string(what) + " \"" + std::string(name) +
                              "\" (one of " + known + ")");
}

}  // namespace lua
