/*
 * Stores game objects in creation order and drives their behaviours through Awake, OnEnable,
 * Start, the per-frame calls, OnDisable and OnDestroy. Refresh compares what a behaviour should be
 * with its recorded state and moves it into or out of the lists that the Run methods walk.
 * Destruction has two steps: Destroy marks and queues, then FlushDestroyed runs the handlers and
 * frees the memory. Script handlers can re-enter these methods, so flags and lists are updated
 * before a handler is called.
 */
#include "platform/engine/world.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/engine/guarded_call.hpp"
#include "platform/engine/routine_scheduler.hpp"

namespace engine {
namespace {

// Lists parents before their children, an order that TearDownTree reverses to free children first.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}

}  // namespace

World::World(Engine& engine, RoutineScheduler& routines) : engine_(engine), routines_(routines) {}

World::~World() = default;

GameObject& World::Create(std::string name, Scene& scene, bool active) {
  auto object =
      std::unique_ptr<GameObject>(new GameObject(engine_, std::move(name), scene, active));
  // The index must match the slot, because TearDownTree empties the slot through it. The returned
  // reference outlives growth of the vector, which moves only the owning pointers.
  object->storeIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  return *objects_.back();
}

void World::Destroy(Object& object) {
  if (!object.IsAlive()) return;
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    MarkTree(*gameObject);
  } else {
    auto& component = dynamic_cast<Component&>(object);
    if (dynamic_cast<Transform*>(&component) != nullptr)
      throw std::logic_error("a Transform cannot be destroyed; destroy its game object instead");
    component.MarkForDestroy();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) Retire(*behaviour);
  }
  // The anchor is kept beside the raw pointer so that FlushDestroyed can tell whether the object
  // was freed in the meantime, for example by DestroyImmediate.
  pending_.push_back({object.anchor(), &object});
}

void World::DestroyImmediate(Object& object) {
  const auto* gameObject = dynamic_cast<const GameObject*>(&object);
  // A handler may ask again for an object whose teardown is already running; the outer call
  // finishes it.
  if (gameObject != nullptr && gameObject->tearingDown_) return;
  // An object already marked by Destroy is not queued again, only torn down earlier; its old queue
  // entry is skipped later.
  if (object.IsAlive()) Destroy(object);
  TearDown(object);
}

void World::FlushDestroyed() {
  while (!pending_.empty()) {
    // The queue is taken out whole because handlers may call Destroy and append to it while the
    // batch is walked; the outer loop picks up those additions.
    const auto batch = std::exchange(pending_, {});
    for (const auto& pending : batch) {
      if (pending.anchor->object != nullptr) TearDown(*pending.object);
    }
  }
  Compact();
}

void World::DestroyAll() {
  // Handlers can create new objects during teardown, so the rounds are bounded; otherwise an
  // OnDestroy that makes another object could keep this running forever.
  constexpr int kRoundsWithHandlers = 4;
  for (int round = 0; round < kRoundsWithHandlers && objectCount() > 0; ++round) {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
      if (object != nullptr && object->transform().parent() == nullptr)
        roots.push_back(object.get());
    }
    // All roots are marked before the flush, so a handler in one tree already sees the others as
    // destroyed.
    for (GameObject* root : roots) {
      if (root->IsAlive()) Destroy(*root);
    }
    FlushDestroyed();
  }
  pending_.clear();
  for (auto& object : objects_) {
    if (object == nullptr) continue;
    for (const auto& component : object->components_) {
      // The leftovers get no handlers, but the lists and the scheduler must let go of them before
      // they are freed.
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Retire(*behaviour);
    }
  }
  objects_.clear();
  holes_ = 0;
}

void World::Refresh(Behaviour& behaviour) {
  if (!behaviour.IsAlive()) return;
  GameObject& object = behaviour.gameObject();
  if (!behaviour.awoken_ && object.activeInHierarchy()) {
    // Set before the call, so a Refresh made from within Awake does not run Awake a second time.
    behaviour.awoken_ = true;
    detail::GuardedCall([&] { behaviour.Awake(); });
    if (!behaviour.IsAlive()) return;
  }
  // Computed after Awake, which may have changed the enabled flag or the object's activity.
  const bool wanted = behaviour.enabled_ && object.activeInHierarchy();
  if (wanted && !behaviour.enabledState_) {
    Enable(behaviour);
  } else if (!wanted && behaviour.enabledState_) {
    Disable(behaviour);
  } else if (!wanted) {
    // Routines started in Awake by a behaviour that then turned itself off.
    routines_.StopOwnedBy(behaviour);
  }
}

void World::RefreshTree(GameObject& root) {
  // Handlers may reshape or destroy the tree as we go; walk a snapshot of weak handles.
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::vector<WeakRef<GameObject>> objects(tree.begin(), tree.end());
  std::vector<WeakRef<Behaviour>> behaviours;
  for (const auto& ref : objects) {
    GameObject* object = ref.Get();
    if (object == nullptr) continue;
    behaviours.clear();
    for (const auto& component : object->components_) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
        behaviours.emplace_back(behaviour);
    }
    for (const auto& behaviour : behaviours) {
      if (Behaviour* live = behaviour.Get()) Refresh(*live);
    }
  }
}

void World::MoveToScene(GameObject& root, Scene& scene) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* object : tree) object->scene_ = &scene;
}

void World::RunStarts() {
  starts_.ForEach([this](Behaviour& behaviour) {
    // Bookkeeping comes before Start: if Start disables the behaviour, Retire finds it in the
    // frame lists and takes it out. Adding it afterwards would leave a disabled behaviour
    // receiving updates.
    starts_.Remove(behaviour);
    behaviour.started_ = true;
    AddToFrameLists(behaviour);
    detail::GuardedCall([&] { behaviour.Start(); });
  });
}

void World::RunUpdates() {
  updates_.ForEach([](Behaviour& behaviour) { detail::GuardedCall([&] { behaviour.Update(); }); });
}

void World::RunLateUpdates() {
  lateUpdates_.ForEach(
      [](Behaviour& behaviour) { detail::GuardedCall([&] { behaviour.LateUpdate(); }); });
}

void World::RunGUI() {
  guis_.ForEach([](Behaviour& behaviour) { detail::GuardedCall([&] { behaviour.OnGUI(); }); });
}

void World::Enable(Behaviour& behaviour) {
  behaviour.enabledState_ = true;
  active_.Add(behaviour);
  // Start runs once in a behaviour's life, so one enabled again goes straight back to its frame
  // lists.
  if (behaviour.started_) {
    AddToFrameLists(behaviour);
  } else {
    starts_.Add(behaviour);
  }
  detail::GuardedCall([&] { behaviour.OnEnable(); });
}

void World::Disable(Behaviour& behaviour) {
  behaviour.enabledState_ = false;
  Retire(behaviour);
  detail::GuardedCall([&] { behaviour.OnDisable(); });
}

// Leaves enabledState_ alone: a behaviour marked for destruction stops running at once, yet
// teardown can still see that it is owed an OnDisable.
void World::Retire(Behaviour& behaviour) {
  starts_.Remove(behaviour);
  updates_.Remove(behaviour);
  lateUpdates_.Remove(behaviour);
  guis_.Remove(behaviour);
  active_.Remove(behaviour);
  routines_.StopOwnedBy(behaviour);
}

// Only behaviours whose hooks_ bits name a callback are listed for it, which spares the frame loop
// empty calls.
void World::AddToFrameLists(Behaviour& behaviour) {
  if ((behaviour.hooks_ & kHookUpdate) != 0) updates_.Add(behaviour);
  if ((behaviour.hooks_ & kHookLateUpdate) != 0) lateUpdates_.Add(behaviour);
  if ((behaviour.hooks_ & kHookGUI) != 0) guis_.Add(behaviour);
}

void World::MarkTree(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* object : tree) {
    object->MarkForDestroy();
    for (const auto& component : object->components_) {
      component->MarkForDestroy();
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Retire(*behaviour);
    }
  }
}

void World::TearDown(Object& object) {
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    if (!gameObject->tearingDown_) TearDownTree(*gameObject);
  } else {
    TearDownComponent(dynamic_cast<Component&>(object));
  }
}

void World::TearDownTree(GameObject& root) {
  // Nothing can join a tree marked destroyed (no parenting under it, no components added), so
  // the list stays right while the handlers run.
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::vector<Behaviour*> behaviours;
  for (GameObject* object : tree) {
    // The whole tree is flagged before any handler runs, so a nested DestroyImmediate on part of
    // it returns early and the raw pointers collected here stay valid.
    object->tearingDown_ = true;
    for (const auto& component : object->components_) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
        behaviours.push_back(behaviour);
    }
  }
  // Every OnDisable comes before the first OnDestroy, while all objects of the tree still exist.
  for (Behaviour* behaviour : behaviours) {
    if (behaviour->enabledState_) Disable(*behaviour);
  }
  for (Behaviour* behaviour : behaviours) CallOnDestroy(*behaviour);
  // Repeated after the handlers, which may have started routines again.
  for (Behaviour* behaviour : behaviours) Retire(*behaviour);
  root.transform().Detach();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    // Slots are emptied, not erased, so the indices of other objects hold until Compact.
    objects_[(*it)->storeIndex_].reset();
    ++holes_;
  }
}

void World::TearDownComponent(Component& component) {
  GameObject& object = component.gameObject();
  // When the whole object is being torn down, its components are freed with it.
  if (object.tearingDown_ || component.tearingDown_) return;
  component.tearingDown_ = true;
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    if (behaviour->enabledState_) Disable(*behaviour);
    CallOnDestroy(*behaviour);
    Retire(*behaviour);
  }
  std::erase_if(object.components_, [&](const auto& owned) { return owned.get() == &component; });
}

void World::CallOnDestroy(Behaviour& behaviour) {
  // A behaviour that never had Awake gets no OnDestroy, and the flag limits it to one call.
  if (!behaviour.awoken_ || behaviour.destroyCalled_) return;
  behaviour.destroyCalled_ = true;
  detail::GuardedCall([&] { behaviour.OnDestroy(); });
}

// Closes the gaps while keeping creation order: slots A, empty, C become A, C, with C's index
// going from 2 to 1. A slot moved onto itself keeps its object.
void World::Compact() {
  if (holes_ == 0) return;
  std::size_t kept = 0;
  for (auto& object : objects_) {
    if (object == nullptr) continue;
    object->storeIndex_ = kept;
    objects_[kept++] = std::move(object);
  }
  objects_.resize(kept);
  holes_ = 0;
}

}  // namespace engine
