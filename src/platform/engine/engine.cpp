/*
 * Drives the engine frame by frame and ties the life of scenes and objects to that loop. Step
 * advances the clock, then calls the world, routines, tweens and canvas queues in a fixed order,
 * and Run repeats Step in real time. LoadScene and a delayed Destroy only record a request, which
 * Step carries out at a set point of a frame. The Instantiate overloads meet in Make, while a
 * scene load reads all its roots before it touches the old scene.
 */
#include "platform/engine/engine.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "platform/engine/document_reader.hpp"
#include "platform/engine/guarded_call.hpp"
#include "platform/engine/input.hpp"
#include "platform/engine/log.hpp"

namespace engine {
namespace {
Engine* current = nullptr;
int nextSceneLoadedListener = 0;
}  // namespace

Engine::Engine() : startedAt_(std::chrono::steady_clock::now()) {
  // A throw here means ~Engine does not run for this object, so the engine already installed stays
  // current.
  if (current != nullptr) throw std::logic_error("only one Engine may live at a time");
  scenes_.push_back(std::make_unique<Scene>(*this, ""));
  // The raw pointer stays valid as scenes_ grows, because the vector moves only the unique_ptrs
  // and not the scenes.
  activeScene_ = scenes_.back().get();
  scenes_.push_back(std::make_unique<Scene>(*this, "DontDestroyOnLoad"));
  survivorScene_ = scenes_.back().get();
  current = this;
  Input::Reset();  // held pointers and keys belong to the frames of the engine before
}

Engine::~Engine() {
  // Runs while current is still set and all members still exist, so OnDestroy code can use the
  // engine.
  world_.DestroyAll();
  current = nullptr;
}

Engine* Engine::Current() noexcept { return current; }

GameObject& Engine::CreateGameObject(std::string name) {
  return world_.Create(std::move(name), *activeScene_);
}

void Engine::Destroy(Object* object) {
  if (object != nullptr) world_.Destroy(*object);
}

void Engine::Destroy(Object* object, double delaySeconds) {
  if (object == nullptr || !object->IsAlive()) return;
  // Written as a negation so that a NaN delay, which compares false with everything, also destroys
  // at once.
  if (!(delaySeconds > 0)) return Destroy(object);
  if (dynamic_cast<const Transform*>(object) != nullptr) {
    throw std::logic_error("a Transform is destroyed only with its game object");
  }
  const double due = time_.time + delaySeconds;
  auto [entry, added] =
      delayedDestroys_.try_emplace(object->anchor().get(), WeakRef<Object>(object), due);
  // try_emplace leaves an existing entry as it is, so only an earlier time is written over it. At
  // time 10, a delay of 2 gives 12; a later request for 15 changes nothing, while one for 10.5
  // replaces the 12.
  if (!added && due < entry->second.second) entry->second.second = due;
}

// Collects first and destroys afterwards, so nothing set off by a destruction can change the map
// while it is walked. Entries whose object has already gone are dropped whatever their time.
void Engine::DestroyDue() {
  if (delayedDestroys_.empty()) return;
  std::vector<Object*> due;
  for (auto entry = delayedDestroys_.begin(); entry != delayedDestroys_.end();) {
    Object* object = entry->second.first.Get();
    if (object == nullptr || entry->second.second <= time_.time) {
      if (object != nullptr) due.push_back(object);
      entry = delayedDestroys_.erase(entry);
    } else {
      ++entry;
    }
  }
  // An object below another one due this frame reads as destroyed once its parent went.
  for (Object* object : due) {
    if (object->IsAlive()) world_.Destroy(*object);
  }
}

void Engine::DestroyImmediate(Object* object) {
  if (object != nullptr) world_.DestroyImmediate(*object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // Moves the root, since a scene load destroys the active scene root by root and a kept child
  // would go with its parent.
  world_.MoveToScene(object.transform().root().gameObject(), *survivorScene_);
}

GameObject* Engine::Find(std::string_view name) const {
  GameObject* found = nullptr;
  // The callback cannot end the walk, so the null test is what keeps the first match.
  world_.ForEachObject([&](GameObject& object) {
    if (found == nullptr && object.name() == name && object.activeInHierarchy()) found = &object;
  });
  return found;
}

GameObject& Engine::Instantiate(const nlohmann::json& document, Transform* parent) {
  // With no document to keep, the new root cannot itself be passed to Instantiate later; that
  // overload would throw.
  return Make(document, nullptr, parent);
}

GameObject& Engine::Instantiate(const ObjectTemplate& source, Transform* parent) {
  return Make(source.document(), source.sharedDocument(), parent);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  if (!original.IsAlive()) throw std::logic_error("Instantiate of a destroyed object");
  const auto& document = original.templateDocument();
  if (document == nullptr) {
    throw std::invalid_argument("'" + original.name() +
                                "' is not the root of a template's instance, so there is no "
                                "template to make another from");
  }
  // The shared pointer is passed by value, so the document outlives the reading even if the
  // original does not.
  return Make(*document, document, parent);
}

GameObject& Engine::Make(const nlohmann::json& document, std::shared_ptr<const nlohmann::json> keep,
                         Transform* parent) {
  if (parent != nullptr && !parent->IsAlive())
    throw std::logic_error("Instantiate under a destroyed parent");
  Scene& scene = parent != nullptr ? parent->gameObject().scene() : *activeScene_;
  const auto built = DocumentReader(world_, components_, ComponentRegistry::Origin::Content)
                         .Read(document, parent, scene);
  // Stored before activation, so code that runs as the object wakes can already instantiate from
  // this root.
  built.root->templateDocument_ = std::move(keep);
  built.root->SetActive(built.active);
  return *built.root;
}

AsyncOperation Engine::LoadScene(const std::string& name) {
  if (!sceneLibrary_.Contains(name)) throw std::out_of_range("no scene named '" + name + "'");
  // Requests made before the load starts share one operation and the last name wins: asking for A
  // and then B loads only B, and both callers wait on the same operation.
  if (!pendingScene_.has_value()) pendingLoad_ = AsyncOperation();
  pendingScene_ = name;
  return pendingLoad_;
}

void Engine::LoadPendingScene() {
  if (!pendingScene_.has_value()) return;
  // Taken out before loading, so a LoadScene call from a waking behaviour or a listener becomes a
  // fresh request for the next frame. That request replaces pendingLoad_, hence the copy below.
  const std::string name = *std::exchange(pendingScene_, std::nullopt);
  AsyncOperation done = pendingLoad_;
  bool loaded = false;
  detail::GuardedCall([&] {
    auto scene = std::make_unique<Scene>(*this, name);
    DocumentReader reader(world_, components_);
    std::vector<DocumentReader::Built> roots;
    try {
      const nlohmann::json document = sceneLibrary_.Get(name);
      for (const auto& node : DocumentReader::SceneRoots(document))
        roots.push_back(reader.Read(node, nullptr, *scene));
    } catch (const DocumentError& e) {
      // Cleans up inside the lambda, while the new scene that these roots belong to still exists.
      for (const auto& built : roots) world_.DestroyImmediate(*built.root);
      // The failure itself goes to the log as every escaping one does; this line says which
      // scene it was.
      Log::Error("cannot load the scene " + name + ": " + e.what());
      throw;
    } catch (...) {
      for (const auto& built : roots) world_.DestroyImmediate(*built.root);
      throw;
    }
    // The old scene goes first, so its singletons have unregistered before the new scene's
    // behaviours wake.
    for (GameObject* root : activeScene_->GetRootGameObjects()) world_.Destroy(*root);
    // Destroy alone would leave the teardown until the end of the frame.
    world_.FlushDestroyed();
    // The old Scene stays in scenes_, so pointers to it remain valid and only its flag changes.
    activeScene_->loaded_ = false;
    activeScene_ = scene.get();
    scenes_.push_back(std::move(scene));
    for (const auto& built : roots) {
      // A behaviour waking on an earlier root may have destroyed this one.
      if (built.root->IsAlive()) built.root->SetActive(built.active);
    }
    loaded = true;
  });
  if (loaded) {
    // A copy: a listener may add or remove listeners.
    const auto listeners = sceneLoadedListeners_;
    for (const auto& entry : listeners) detail::GuardedCall([&] { entry.second(*activeScene_); });
  }
  // Also reached after a failed load, so waiting code goes on; completion alone does not tell that
  // the scene changed.
  done.Complete();
}

int Engine::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
  sceneLoadedListeners_.emplace_back(nextSceneLoadedListener, std::move(listener));
  return nextSceneLoadedListener++;
}

void Engine::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneLoadedListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::Step(double deltaTime) {
  time_.unscaledDeltaTime = deltaTime;
  time_.unscaledTime += deltaTime;
  // With a timeScale of 0.5, a frame of 0.02 s adds 0.01 to time and 0.02 to unscaledTime. A scale
  // of 0 stops time, so no further delayed destroy comes due.
  time_.deltaTime = deltaTime * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
  routineClock_.frameCount = time_.frameCount;
  routineClock_.time = time_.time;
  routineClock_.endOfFramePending = true;

  // Comes before the starts and updates, so the behaviours of a new scene take part in this same
  // frame.
  LoadPendingScene();
  world_.RunStarts();
  world_.RunUpdates();
  routines_.ResumeDue(detail::RoutinePhase::Normal);
  tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime);
  world_.RunLateUpdates();
  // Has to precede the flush for objects due now to be torn down in this frame.
  DestroyDue();
  world_.FlushDestroyed();

  // An interval of 3 renders frames 3, 6, 9 and so on. The clamp also keeps 0 out of the modulo.
  const int interval = renderFrameInterval_ < 1 ? 1 : renderFrameInterval_;
  if (time_.frameCount % interval == 0) {
    canvasUpdates_.PerformUpdate();
    world_.RunGUI();
    if (renderHook_) detail::GuardedCall(renderHook_);
    ++renderedFrameCount_;
  }

  routineClock_.endOfFramePending = false;
  routines_.ResumeDue(detail::RoutinePhase::EndOfFrame);
  // Catches what the GUI, the render hook and the end-of-frame routines destroyed after the first
  // flush.
  world_.FlushDestroyed();
  if (frameEndHook_) detail::GuardedCall(frameEndHook_);
}

void Engine::Run(const std::function<bool()>& keepRunning) {
  using Clock = std::chrono::steady_clock;
  // Evaluated on each call, so a new target rate takes effect while Run is looping.
  auto period = [this] {
    return targetFrameRate_ > 0 ? std::chrono::duration<double>(1.0 / targetFrameRate_)
                                : std::chrono::duration<double>(0);
  };
  auto last = Clock::now();
  auto next = last;
  bool first = true;
  while (!quitRequested_ && keepRunning()) {
    const auto now = Clock::now();
    // The first frame has no previous one to measure against; give it one frame period.
    const double delta =
        first ? period().count() : std::chrono::duration<double>(now - last).count();
    first = false;
    last = now;
    Step(delta);
    if (targetFrameRate_ <= 0) continue;
    // Steps from the last deadline, not from now, so late wake-ups do not add up: at 50 frames per
    // second the deadlines are 20, 40 and 60 ms, and waking at 21 still aims for 40.
    next += std::chrono::duration_cast<Clock::duration>(period());
    // After a slow frame, pace from now instead of rushing to catch up.
    if (next < Clock::now()) {
      next = Clock::now();
    } else {
      std::this_thread::sleep_until(next);
    }
  }
}

void Engine::Run(std::stop_token stop) {
  // The token is read between frames, so a frame or pacing sleep under way finishes first.
  Run([&stop] { return !stop.stop_requested(); });
}

double Engine::realtimeSinceStartup() const noexcept {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
}

void Engine::SendApplicationFocus(bool hasFocus) {
  world_.ForEachActive([hasFocus](Behaviour& behaviour) {
    // Guarded one by one, so a failing behaviour does not keep the others from hearing of the
    // change.
    detail::GuardedCall([&] { behaviour.OnApplicationFocus(hasFocus); });
  });
}

void Engine::SendApplicationPause(bool paused) {
  world_.ForEachActive([paused](Behaviour& behaviour) {
    detail::GuardedCall([&] { behaviour.OnApplicationPause(paused); });
  });
}

void Engine::Quit() {
  quitRequested_ = true;
  if (quitSent_) return;
  // Set before sending, so an OnApplicationQuit that calls Quit again returns early instead of
  // recursing.
  quitSent_ = true;
  world_.ForEachActive(
      [](Behaviour& behaviour) { detail::GuardedCall([&] { behaviour.OnApplicationQuit(); }); });
}

}  // namespace engine
