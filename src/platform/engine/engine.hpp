#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/async_operation.hpp"
#include "platform/engine/canvas_update_registry.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/interface_asset_source.hpp"
#include "platform/engine/object_template.hpp"
#include "platform/engine/routine_scheduler.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_library.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/engine/world.hpp"

namespace engine {

// The running engine: it owns the scenes and every game object in them, the frame loop, time and
// the routines. Pass it explicitly where you can. Engine::Current() exists because some callers
// cannot be handed one: the singleton base looks up and creates its instance from a static
// accessor, and the script-facing statics (Time, object lookup, Destroy from scripts) have no
// context argument. There is at most one live engine; its constructor installs it there and its
// destructor clears it.
//
// One frame (Step): pending scene load, Start of behaviours not yet started, Update, routines,
// LateUpdate, teardown of what was destroyed, then on rendered frames OnGUI and the render hook,
// then end-of-frame routines and teardown again, then the frame-end hook.
class Engine {
 public:
  // Throws std::logic_error when another engine is alive.
  Engine();
  // Destroys every object (OnDisable and OnDestroy run) before clearing Current().
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() noexcept;

  // --- Objects
  // A new, active root object of the active scene.
  GameObject& CreateGameObject(std::string name = "GameObject");
  // Null does nothing. See World::Destroy: destroyed at once, torn down at the end of the frame.
  void Destroy(Object* object);
  // Destroys the object once `delaySeconds` of scaled time have passed, after that frame's
  // LateUpdate (at once for a delay of 0 or less). Asking again for one object keeps the
  // earlier time. Throws std::logic_error for a Transform, which goes only with its object.
  void Destroy(Object* object, double delaySeconds);
  void DestroyImmediate(Object* object);
  // Keeps the hierarchy that holds `object` through scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // The first object active in the hierarchy with this name, in the loaded scenes or among the
  // survivors, in the order objects were made; null when none.
  GameObject* Find(std::string_view name) const;
  // The first component of type T that is active: on an object active in the hierarchy and, for
  // a behaviour, enabled.
  template <class T>
  T* FindObjectOfType() const;

  // --- Documents and scenes
  ComponentRegistry& components() noexcept { return components_; }
  SceneLibrary& sceneLibrary() noexcept { return sceneLibrary_; }
  // The interface's rebuild queues, emptied on each rendered frame before OnGUI.
  CanvasUpdateRegistry& canvasUpdates() noexcept { return canvasUpdates_; }
  // Where interface fields of documents load their sprites and textures; null when nothing
  // provides them. The provider sets itself and clears itself before it goes.
  InterfaceAssetSource* interfaceAssets() const noexcept { return interfaceAssets_; }
  void set_interfaceAssets(InterfaceAssetSource* source) noexcept { interfaceAssets_ = source; }
  // Makes the objects of a template document under `parent` (a root of the active scene when
  // null) and activates them as the document says. Throws DocumentError for a bad document,
  // also for one that carries a component only the host may add (templates are content).
  GameObject& Instantiate(const nlohmann::json& document, Transform* parent = nullptr);
  // The same from a loaded template; the instance's root keeps the template's document, so
  // that Instantiate(root) makes another one.
  GameObject& Instantiate(const ObjectTemplate& source, Transform* parent = nullptr);
  // Another instance of the template `original` was made from, as the template makes it (what
  // changed on `original` since is not carried over). Throws std::invalid_argument for an
  // object that is not the root of a template's instance.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Replaces the active scene with the named one at the start of the next frame: every object
  // not kept by DontDestroyOnLoad is torn down, then the new scene's objects are made and
  // activated. The returned operation completes when that is done. Throws std::out_of_range for
  // a name the library does not have; a document that fails to read is logged at load time and
  // the current scene stays.
  AsyncOperation LoadScene(const std::string& name);
  Scene& activeScene() const noexcept { return *activeScene_; }
  // Called after each load that made and activated its scene's objects, with that scene, in the
  // order added. A failure escaping one is logged and ends that one only. Ids are unique in the
  // process, so removing one this engine did not give out does nothing.
  int AddSceneLoadedListener(std::function<void(Scene&)> listener);
  void RemoveSceneLoadedListener(int id);
  // The pseudo-scene of the objects kept through scene loads.
  Scene& survivorScene() const noexcept { return *survivorScene_; }

  // --- Frame loop
  // Runs one frame that lasts `deltaTime` seconds (before timeScale) on the engine's clock.
  void Step(double deltaTime);
  // Runs frames in real time until the predicate (checked before each frame) turns false or Quit
  // is called, pacing them at targetFrameRate.
  void Run(const std::function<bool()>& keepRunning);
  void Run(std::stop_token stop);

  // Frames per second for Run; -1 (or any value <= 0) runs as fast as possible.
  int targetFrameRate() const noexcept { return targetFrameRate_; }
  void set_targetFrameRate(int value) noexcept { targetFrameRate_ = value; }
  // Only every n-th frame is rendered (OnGUI and the render hook); values below 1 count as 1.
  int renderFrameInterval() const noexcept { return renderFrameInterval_; }
  void set_renderFrameInterval(int value) noexcept { renderFrameInterval_ = value; }
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
  // Called as the last step of every frame, rendered or not.
  void SetFrameEndHook(std::function<void()> hook) { frameEndHook_ = std::move(hook); }
  int renderedFrameCount() const noexcept { return renderedFrameCount_; }

  const FrameTime& time() const noexcept { return time_; }
  void set_timeScale(double value) noexcept { time_.timeScale = value; }
  double realtimeSinceStartup() const noexcept;

  // --- Application events, to every active and enabled behaviour
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationPause(bool paused);
  // Sends OnApplicationQuit (once, however often called) and ends Run.
  void Quit();
  bool quitRequested() const noexcept { return quitRequested_; }

  // --- The parts, for the object model and tests
  World& world() noexcept { return world_; }
  const World& world() const noexcept { return world_; }
  RoutineScheduler& routines() noexcept { return routines_; }
  // Advanced each frame after the routines, before LateUpdate.
  TweenService& tweens() noexcept { return tweens_; }

 private:
  void LoadPendingScene();
  void DestroyDue();
  // keep: the document again, as the root keeps it (null keeps nothing).
  GameObject& Make(const nlohmann::json& document, std::shared_ptr<const nlohmann::json> keep,
                   Transform* parent);

  std::chrono::steady_clock::time_point startedAt_;
  FrameTime time_;
  RoutineClock routineClock_;
  RoutineScheduler routines_{routineClock_};
  World world_{*this, routines_};
  // After the world: tweens and their callbacks go before the objects they point at.
  TweenService tweens_;
  ComponentRegistry components_;
  CanvasUpdateRegistry canvasUpdates_;
  InterfaceAssetSource* interfaceAssets_ = nullptr;
  SceneLibrary sceneLibrary_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  // Objects to destroy later, by anchor (one entry per object): when, in scaled time.
  std::unordered_map<const detail::ObjectAnchor*, std::pair<WeakRef<Object>, double>>
      delayedDestroys_;
  Scene* activeScene_ = nullptr;
  Scene* survivorScene_ = nullptr;
  std::optional<std::string> pendingScene_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedListeners_;
  AsyncOperation pendingLoad_;
  int targetFrameRate_ = 60;
  int renderFrameInterval_ = 1;
  int renderedFrameCount_ = 0;
  std::function<void()> renderHook_;
  std::function<void()> frameEndHook_;
  bool quitSent_ = false;
  bool quitRequested_ = false;
};

template <class T>
T* Engine::FindObjectOfType() const {
  T* found = nullptr;
  world_.ForEachObject([&](GameObject& object) {
    if (found != nullptr || !object.activeInHierarchy()) return;
    for (T* candidate : object.GetComponents<T>()) {
      const auto* behaviour = dynamic_cast<const Behaviour*>(candidate);
      if (behaviour == nullptr || behaviour->enabled()) {
        found = candidate;
        return;
      }
    }
  });
  return found;
}

}  // namespace engine
