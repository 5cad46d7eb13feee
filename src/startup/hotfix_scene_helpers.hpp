#pragma once

#include "platform/assets/load_handle.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/object.hpp"

// Small steps the parts of the Hotfix scene's flow share.
namespace hotfix_scene {

inline void SetActive(engine::GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

template <class T>
void SetActive(const engine::WeakRef<T>& component, bool active) {
  if (component) component->gameObject().SetActive(active);
}

// Giving a handle back must not end the pass: a failure is logged with `format` (its {0} the
// failure's text) and ignored.
void ReleaseLogged(assets::LoadHandle& handle, const char* format);

bool NetworkReachable();

}  // namespace hotfix_scene
