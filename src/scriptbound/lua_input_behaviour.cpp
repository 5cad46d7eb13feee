/*
 * Runs a text asset as the component's script and forwards pointer events to it. Initialize fills
 * the binding and three extra function handles; the event methods use those handles, and OnDestroy
 * gives everything back.
 */
#include "scriptbound/lua_input_behaviour.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/engine/game_object.hpp"

void LuaInputBehaviour::Initialize() {
  try {
    if (!script) throw std::runtime_error("the component has no script");
    binding_.Run(*this, script->text(),
                 fmt::format("{0}({1})", "LuaInputBehaviour", gameObject().name()));
    // Needs the table Run has produced, and comes before the hooks are taken.
    binding_.CopyVariables(variables, "_Mono_");
    binding_.TakeHooks(ScriptBinding::kEveryHook);
    pointerDown_ = binding_.Member("pointerDown");
    pointerUp_ = binding_.Member("pointerUp");
    drag_ = binding_.Member("drag");
  } catch (...) {
    // A late failure may leave some handles filled, so all are dropped before the error goes on.
    binding_.Release();
    pointerDown_.Release();
    pointerUp_.Release();
    drag_.Release();
    throw;
  }
}

void LuaInputBehaviour::OnPointerDown(const engine::PointerEventData& eventData) {
  binding_.CallWithEvent(pointerDown_, eventData);
}

void LuaInputBehaviour::OnPointerUp(const engine::PointerEventData& eventData) {
  binding_.CallWithEvent(pointerUp_, eventData);
}

void LuaInputBehaviour::OnDrag(const engine::PointerEventData& eventData) {
  binding_.CallWithEvent(drag_, eventData);
}

void LuaInputBehaviour::OnDestroy() {
  // Runs after both hooks, or as soon as one throws.
  struct Cleanup {
    LuaInputBehaviour& self;
    ~Cleanup() {
      self.pointerDown_.Release();
      self.pointerUp_.Release();
      self.drag_.Release();
      self.binding_.Release();
    }
  } cleanup{*this};
  binding_.Call(ScriptBinding::kPreDestroy);
  binding_.Call(ScriptBinding::kDestroy);
}
