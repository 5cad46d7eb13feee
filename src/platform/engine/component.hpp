#pragma once

#include <vector>

#include "platform/engine/object.hpp"

namespace engine {

class Engine;
class GameObject;
class Transform;
class World;

// A part of a game object. Made only through GameObject::AddComponent (or a document) and owned
// by its game object; scripts hold them through WeakRef. The template members are defined in
// game_object.hpp.
class Component : public Object {
 public:
  Component() = default;

  GameObject& gameObject() const noexcept { return *gameObject_; }
  Transform& transform() const noexcept;
  Engine& engine() const noexcept;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;

 private:
  friend class GameObject;
  friend class World;
  void MarkForDestroy() noexcept { MarkDestroyed(); }

  GameObject* gameObject_ = nullptr;
  bool tearingDown_ = false;
};

}  // namespace engine
