#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/vector3_int.hpp"

namespace levelgen_testing {

// The demo content's layout of that name, and the path of its file.
engine::Vector3IntList DemoLayout(const std::string& name);
std::string DemoLayoutPath(const std::string& name);

// The generator's kinds for `layout` dealt with `seed` onto `kinds` kinds.
std::vector<std::int32_t> Deal(const engine::Vector3IntList& layout, std::int32_t seed,
                               std::int32_t kinds);

// `count` look tiles side by side on layer 0, none covering another.
inline engine::Vector3IntList FreeRow(int count) {
  engine::Vector3IntList layout;
  for (int i = 0; i < count; ++i) layout.push_back({2 * i, 0, 1});
  return layout;
}

}  // namespace levelgen_testing
