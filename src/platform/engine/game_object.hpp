#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/transform.hpp"

namespace engine {

class Scene;

// An object of a scene: a name, a transform in the hierarchy, an active flag and components.
// Made by the engine (Engine::CreateGameObject, Instantiate, scene loads) and owned by it.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  Engine& engine() const noexcept { return engine_; }
  Transform& transform() const noexcept { return *transform_; }
  Scene& scene() const noexcept { return *scene_; }

  // Activating runs Awake (first time) and OnEnable on the behaviours that become active in the
  // hierarchy, parents before children; deactivating runs OnDisable and stops their routines.
  void SetActive(bool value);
  bool activeSelf() const noexcept { return activeSelf_; }
  bool activeInHierarchy() const noexcept;

  // 0 ... 31; a camera draws the objects whose layer bit its culling mask has.
  int layer() const noexcept { return layer_; }
  // Throws std::out_of_range outside 0 ... 31.
  void set_layer(int value);

  // A label scripts sort objects by; "Untagged" unless set.
  const std::string& tag() const noexcept { return tag_; }
  void set_tag(std::string value) { tag_ = std::move(value); }
  bool CompareTag(std::string_view value) const noexcept { return tag_ == value; }

  // The template document this object was made from, when it is the root of an instance of
  // one (Engine::Instantiate with an ObjectTemplate); null otherwise.
  const std::shared_ptr<const nlohmann::json>& templateDocument() const noexcept {
    return templateDocument_;
  }

  // Adds a T; on an active object its Awake and OnEnable run before this returns.
  // Throws std::logic_error on a destroyed object.
  template <class T>
  T& AddComponent();

  // The first (or every) live component that is a T, in the order they were added.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // The first T on this object or below it, depth first; only on objects active in the
  // hierarchy unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

 private:
  friend class World;
  friend class Engine;
  GameObject(Engine& engine, std::string name, Scene& scene, bool active);
  Component& Attach(std::unique_ptr<Component> component, Behaviour* behaviour, unsigned hooks);
  void MarkForDestroy() noexcept { MarkDestroyed(); }

  Engine& engine_;
  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::size_t storeIndex_ = 0;  // place in World's object list
  bool activeSelf_;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  std::shared_ptr<const nlohmann::json> templateDocument_;
  bool tearingDown_ = false;
};

template <class T>
T& GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every game object already has its Transform");
  auto component = std::make_unique<T>();
  T& added = *component;
  Behaviour* behaviour = nullptr;
  if constexpr (std::is_base_of_v<Behaviour, T>) behaviour = &added;
  Attach(std::move(component), behaviour, HookMaskOf<T>());
  return added;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (!component->IsAlive()) continue;
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (!component->IsAlive()) continue;
    if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_->children()) {
    if (!child->IsAlive()) continue;
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}

}  // namespace engine
