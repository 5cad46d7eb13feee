#include "platform/engine/component_registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// Components are named as documents name them (the engine's component registry), so scripts
// reach exactly the types scenes and templates can carry.
void RegisterGameObject(Registry& registry) {
  using engine::GameObject;
  ClassBinding<GameObject, engine::Object>(registry, "GameObject")
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Property("transform", &GameObject::transform)
      .Method("AddComponent",
              [](GameObject& object, const std::string& type) -> engine::Component* {
                return &object.engine().components().Add(
                    object, type, engine::ComponentRegistry::Origin::Content);
              })
      .Method("GetComponent",
              [](const GameObject& object, const std::string& type) -> engine::Component* {
                return object.engine().components().Get(object, type);
              });
}

}  // namespace lua
