/*
 * Lets scripts create, find and change game objects, and add or look up components by type name.
 * Calls that already have an object use the component registry of that object's engine; creation
 * and Find have none to start from and ask CurrentEngine, passing the name of the script call.
 */
#include <string>

#include "platform/engine/component_registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/component_lookup.hpp"
#include "platform/lua/current_engine.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

using engine::Component;
using engine::ComponentRegistry;
using engine::GameObject;

// Components are named as documents name them (the engine's component registry), so scripts
// reach exactly the types scenes and templates can carry, and none of the host's own.
Component& AddByName(GameObject& object, const std::string& type) {
  // Add returns a reference, so there is no null to signal a type that cannot be added: the
  // failure has to arrive as an exception, which the GameObject factory counts on to undo its
  // work.
  return object.engine().components().Add(object, type, ComponentRegistry::Origin::Content);
}

}  // namespace

Component* GetComponentByName(const GameObject& object, const std::string& type) {
  return object.engine().components().Get(object, type);
}

TableOf<Component*> GetComponentsByName(const GameObject& object, const std::string& type) {
  return {object.engine().components().GetAll(object, type)};
}

// Searches depth first: the object itself, then each child's whole subtree in child order. With
// children A and B, a match on a grandchild under A is returned before one on B itself. The result
// is null when nothing matches.
Component* GetComponentInChildrenByName(const GameObject& object, const std::string& type,
                                        bool includeInactive) {
  // Tested again at every level of the recursion, so without includeInactive an inactive object
  // hides everything below it too.
  if (!includeInactive && !object.activeInHierarchy()) return nullptr;
  if (Component* own = GetComponentByName(object, type)) return own;
  // A child that is no longer alive is skipped with its subtree, before its game object is asked
  // for.
  for (const engine::Transform* child : object.transform().children()) {
    if (!child->IsAlive()) continue;
    if (Component* found = GetComponentInChildrenByName(child->gameObject(), type, includeInactive))
      return found;
  }
  return nullptr;
}

void RegisterGameObject(Registry& registry) {
  ClassBinding<GameObject, engine::Object>(registry, "GameObject")
      .Note(
          "Components are added and found by the type names scenes and templates use (\"Image\", "
          "\"Transform\"); the host's own component types cannot be added by scripts. "
          "GameObject(name, type, ...) makes a root of the active scene with those components.")
      .Factory([] { return &CurrentEngine("GameObject").CreateGameObject(); })
      // GameObject(name, "Image", "Button", ...): a new root of the active scene with those
      // components, added in order; one that cannot be added takes the object with it.
      .Factory([](const std::string& name, const Rest& components) {
        // The object exists before its first component is added, so from here on a failure must
        // remove it.
        GameObject& made = CurrentEngine("GameObject").CreateGameObject(name);
        try {
          // The conversion to a string sits inside the try as well, so an exception from it undoes
          // the object just as a failed Add does. For ("Panel", "Image", "Nope"), where "Nope"
          // cannot be added, Image goes on first and is then destroyed along with Panel.
          for (const Value& type : components.values) AddByName(made, type.As<std::string>());
        } catch (...) {
          // Destroyed before the rethrow, so the script gets the original error and no half-built
          // object stays behind.
          made.engine().DestroyImmediate(&made);
          throw;
        }
        return &made;
      })
      .StaticMethod(
          "Find",
          [](const std::string& name) { return CurrentEngine("GameObject.Find").Find(name); })
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Property("layer", &GameObject::layer, &GameObject::set_layer)
      .Property("tag", &GameObject::tag, &GameObject::set_tag)
      .Method("CompareTag", [](const GameObject& object,
                               const std::string& tag) { return object.CompareTag(tag); })
      .Property("transform", &GameObject::transform)
      .Method("AddComponent",
              [](GameObject& object, const std::string& type) { return &AddByName(object, type); })
      .Method("GetComponent", &GetComponentByName)
      .Method("GetComponents", &GetComponentsByName)
      .Method("GetComponentInChildren",
              [](const GameObject& object, const std::string& type) {
                // GetComponentInChildren is registered twice: this form fixes includeInactive to
                // false, the next one takes it from the script.
                return GetComponentInChildrenByName(object, type, false);
              })
      .Method("GetComponentInChildren", &GetComponentInChildrenByName);
}

}  // namespace lua
