/*
 * Finds a scene's roots by walking the engine's world and keeping objects of this scene that have
 * no parent.
 */
#include "platform/engine/scene.hpp"

#include "platform/engine/engine.hpp"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  engine_.world().ForEachObject([&](GameObject& object) {
    if (&object.scene() == this && object.transform().parent() == nullptr) roots.push_back(&object);
  });
  return roots;
}

}  // namespace engine
