/*
 * Builds a game object around its Transform, derives its active state from the chain of parents
 * and takes ownership of added components. SetActive and Attach store the new state first, then
 * let the engine's World refresh the behaviours concerned.
 */
#include "platform/engine/game_object.hpp"

#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name, Scene& scene, bool active)
    : engine_(engine), scene_(&scene), activeSelf_(active) {
  set_name(std::move(name));
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  transform_->gameObject_ = this;
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Compared before and after the change: under an inactive parent the flag flips, but nothing
  // needs refreshing.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = value;
  if (wasActive != activeInHierarchy()) engine_.world().RefreshTree(*this);
}

bool GameObject::activeInHierarchy() const noexcept {
  for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::set_layer(int value) {
  if (value < 0 || value > 31) {
    throw std::out_of_range("layer " + std::to_string(value) + " is not 0 ... 31");
  }
  layer_ = value;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, Behaviour* behaviour,
                              unsigned hooks) {
  if (!IsAlive()) throw std::logic_error("AddComponent on destroyed object '" + name() + "'");
  component->gameObject_ = this;
  Component& added = *component;
  components_.push_back(std::move(component));
  if (behaviour != nullptr) {
    // Set before Refresh, which may run Awake at once; by then the component is also owned and
    // linked to its object.
    behaviour->hooks_ = hooks;
    engine_.world().Refresh(*behaviour);
  }
  return added;
}

}  // namespace engine
