#pragma once

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/table.hpp"
#include "scriptbound/script_binding.hpp"

// The lifecycle every script-bound component hands to its script: Awake binds (through the
// component's Initialize) and then calls "awake"; OnEnable, OnDisable, Start and Update call
// "enable", "disable", "start" and "update". Each component binds, tears down and adds hooks
// of its own; `Base` is the engine behaviour it is.
template <class Base>
class ScriptBoundBehaviour : public Base {
 public:
  // The table the script returned (empty while unbound).
  const lua::Table& GetMetatable() const { return binding_.table(); }
  // Calls "dismiss", then destroys the scene object.
  void Dismiss() {
    binding_.Call(ScriptBinding::kDismiss);
    this->engine().Destroy(&this->gameObject());
  }

  void Awake() override {
    Initialize();
    binding_.Call(ScriptBinding::kAwake);
  }
  void OnEnable() override { binding_.Call(ScriptBinding::kEnable); }
  void OnDisable() override { binding_.Call(ScriptBinding::kDisable); }
  void Start() override { binding_.Call(ScriptBinding::kStart); }
  void Update() override { binding_.Call(ScriptBinding::kUpdate); }

 protected:
  // Binds binding_ to the component's script.
  virtual void Initialize() = 0;

  ScriptBinding binding_;
};
