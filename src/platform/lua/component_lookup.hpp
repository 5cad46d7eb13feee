#pragma once

#include <string>

#include "platform/lua/stack.hpp"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace lua {

// Components of an object by the type name documents use (the engine's component registry);
// shared by GameObject and Component, whose lookups are their object's.
engine::Component* GetComponentByName(const engine::GameObject& object, const std::string& type);
TableOf<engine::Component*> GetComponentsByName(const engine::GameObject& object,
                                                const std::string& type);
// Depth first from the object; only through objects active in the hierarchy unless
// includeInactive.
engine::Component* GetComponentInChildrenByName(const engine::GameObject& object,
                                                const std::string& type, bool includeInactive);

}  // namespace lua
