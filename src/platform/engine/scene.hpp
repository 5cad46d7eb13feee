#pragma once

#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// A loaded (or since unloaded) scene. Scenes are made and kept by the engine for its whole life,
// so a reference to one stays valid after it is replaced; isLoaded tells whether it still is.
class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const noexcept { return name_; }
  bool isLoaded() const noexcept { return loaded_; }
  // Live root objects of this scene, in the order they were made.
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Engine;
  Engine& engine_;
  std::string name_;
  bool loaded_ = true;
};

}  // namespace engine
