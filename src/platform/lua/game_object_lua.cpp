#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterGameObject(Registry& registry) {
  using engine::GameObject;
  ClassBinding<GameObject, engine::Object>(registry, "GameObject")
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Property("transform", &GameObject::transform);
}

}  // namespace lua
