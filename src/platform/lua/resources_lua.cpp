/*
 * Gives scripts a Resources class whose static Load passes a path string to the engine and hands
 * back its result.
 */
#include <memory>
#include <string>

#include "platform/engine/resources.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterResources(Registry& registry) {
  using engine::Resources;
  ClassBinding<Resources>(registry, "Resources").StaticMethod("Load", [](const std::string& path) {
    return Resources::Load(path);
  });
}

}  // namespace lua
