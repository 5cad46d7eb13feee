#pragma once

#include <array>
#include <type_traits>

#include "platform/engine/component.hpp"
#include "platform/engine/routine.hpp"

namespace engine {

class World;
class BehaviourList;

// Which of the per-frame hooks a behaviour type overrides; the frame loop only keeps behaviours
// in the lists of hooks they actually have, so an empty base hook costs nothing per frame.
enum HookBits : unsigned {
  kHookUpdate = 1U << 0U,
  kHookLateUpdate = 1U << 1U,
  kHookGUI = 1U << 2U,
};

// A component with the lifecycle. Hooks are called on the main thread by the engine:
//   Awake       once, when its object is first active in the hierarchy (even if not enabled);
//   OnEnable    each time it becomes enabled on an active object;
//   Start       once, before its first Update;
//   Update, routines, LateUpdate, OnGUI (rendered frames only), end-of-frame routines;
//   OnDisable   each time it stops being enabled-and-active, and before OnDestroy;
//   OnDestroy   once, when it is torn down, if Awake ran.
// A C++ exception escaping a hook is logged as an exception and ends only that call.
// Override hooks as public members and do not overload them: the engine takes their addresses to
// see which a type overrides.
class Behaviour : public Component {
 public:
  bool enabled() const noexcept { return enabled_; }
  void set_enabled(bool value);
  // Enabled, on an object active in the hierarchy, and OnEnable has run.
  bool isActiveAndEnabled() const noexcept { return enabledState_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Runs the routine at once up to its first suspension, then once per frame as it asks. It stops
  // when this behaviour is disabled or destroyed or its object goes inactive. Starting one on a
  // behaviour that is not enabled on an active object logs an error and returns an empty handle.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

 private:
  friend class World;
  friend class BehaviourList;
  friend class GameObject;
  friend class RoutineScheduler;

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyCalled_ = false;
  unsigned hooks_ = 0;
  int routineCount_ = 0;
  std::array<int, 5> slots_{-1, -1, -1, -1, -1};  // index in each of World's behaviour lists
};

// The hook bits of a behaviour type T, found from whether T's hooks are Behaviour's own.
template <class T>
constexpr unsigned HookMaskOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
      mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) mask |= kHookGUI;
    return mask;
  }
}

}  // namespace engine
