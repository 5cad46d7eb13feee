#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lua {

// An enum class for scripts whose members are their own names (LightType.Point == "Point"), the
// form the engine's enums take in scripts; `names` must outlive the registry (a static).
template <class Binding, std::size_t N>
void NameConstants(Binding&& binding, const std::array<std::string, N>& names) {
  for (const std::string& name : names) binding.StaticProperty(name, &name);
}

}  // namespace lua
