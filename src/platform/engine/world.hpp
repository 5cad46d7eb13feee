#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/behaviour_list.hpp"
#include "platform/engine/game_object.hpp"

namespace engine {

class Engine;
class RoutineScheduler;
class Scene;

// The engine's store of game objects and the lifecycle that runs on them: which behaviours are
// awake, enabled, started; the per-frame lists; deferred destruction. Reached through
// Engine::world() by the object model itself; host code uses the Engine and GameObject API.
class World {
 public:
  World(Engine& engine, RoutineScheduler& routines);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GameObject& Create(std::string name, Scene& scene, bool active = true);

  // Marks the object (a game object with everything below it, or one component) destroyed at
  // once and tears it down at the next FlushDestroyed. Throws std::logic_error for a Transform.
  void Destroy(Object& object);
  void DestroyImmediate(Object& object);
  // Tears down everything destroyed so far, and whatever that destroys in turn.
  void FlushDestroyed();
  // Tears down every object, handlers included; objects that handlers keep making are freed
  // without handlers after a few rounds.
  void DestroyAll();

  // Brings a behaviour, or every behaviour at and below an object, in line with its enabled flag
  // and its object's activity: Awake, OnEnable or OnDisable as due.
  void Refresh(Behaviour& behaviour);
  void RefreshTree(GameObject& root);
  void MoveToScene(GameObject& root, Scene& scene);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunGUI();
  // Every behaviour that is active and enabled.
  template <class F>
  void ForEachActive(F&& visit) {
    active_.ForEach(visit);
  }

  // Live objects in the order they were made.
  template <class F>
  void ForEachObject(F&& visit) const {
    for (const auto& object : objects_) {
      if (object != nullptr && object->IsAlive()) visit(*object);
    }
  }
  std::size_t objectCount() const noexcept { return objects_.size() - holes_; }

 private:
  void Enable(Behaviour& behaviour);
  void Disable(Behaviour& behaviour);
  void Retire(Behaviour& behaviour);
  void AddToFrameLists(Behaviour& behaviour);
  void MarkTree(GameObject& root);
  void TearDown(Object& object);
  void TearDownTree(GameObject& root);
  void TearDownComponent(Component& component);
  static void CallOnDestroy(Behaviour& behaviour);
  void Compact();

  struct Pending {
    std::shared_ptr<detail::ObjectAnchor> anchor;
    Object* object;
  };

  Engine& engine_;
  RoutineScheduler& routines_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::size_t holes_ = 0;
  std::vector<Pending> pending_;
  BehaviourList starts_{BehaviourList::kStart};
  BehaviourList updates_{BehaviourList::kUpdate};
  BehaviourList lateUpdates_{BehaviourList::kLateUpdate};
  BehaviourList guis_{BehaviourList::kGUI};
  BehaviourList active_{BehaviourList::kActive};
};

}  // namespace engine
