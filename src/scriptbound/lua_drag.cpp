/*
 * Takes up to three pointer functions from a script table in Start and calls them as events
 * arrive. They are looked up only then, so later changes to the table go unseen. Each handler
 * passes its function to Forward, which calls it once per live target.
 */
#include "scriptbound/lua_drag.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/engine/time.hpp"
#include "scriptbound/script_values.hpp"

namespace {

// Nil passes the check, as a script may leave a handler out; another non-function type throws with
// the member's name.
lua::Function FunctionOf(const lua::Table& table, const char* member) {
  const lua::Value value = table.Get(member);
  if (!value.IsNil() && value.type() != lua::Value::Type::Function) {
    throw std::runtime_error(
        fmt::format("the table's {} is a {}, not a function", member, value.TypeName()));
  }
  return value.AsFunction();
}

}  // namespace

void LuaDrag::TakeFunctions(const lua::Table& table) {
  if (!table.IsValid()) {
    onDrag.Release();
    onPointerDown.Release();
    onPointerUp.Release();
    return;
  }
  onDrag = FunctionOf(table, "OnDrag");
  onPointerDown = FunctionOf(table, "OnPointerDown");
  onPointerUp = FunctionOf(table, "OnPointerUp");
}

void LuaDrag::Start() {
  if (auto* behaviour = LuaBehaviour.Get()) TakeFunctions(behaviour->GetMetatable());
  // Read second, so the window's set replaces the behaviour's whole: the two are not merged, and
  // an invalid window table clears all three.
  if (auto* window = LuaWindow.Get()) TakeFunctions(window->GetMetatable());
}

void LuaDrag::Forward(const lua::Function& function,
                      const engine::PointerEventData& eventData) const {
  if (!function.IsValid()) return;
  // Weak: the first call may destroy either target.
  const engine::WeakRef<::LuaWindow> window = LuaWindow;
  // Called first, so the behaviour's script sees an event before the window's.
  if (auto* behaviour = LuaBehaviour.Get()) {
    script_values::CallWithComponent(function, *behaviour, eventData);
  }
  if (auto* target = window.Get()) script_values::CallWithComponent(function, *target, eventData);
}

void LuaDrag::OnDrag(const engine::PointerEventData& eventData) { Forward(onDrag, eventData); }
void LuaDrag::OnPointerUp(const engine::PointerEventData& eventData) {
  Forward(onPointerUp, eventData);
}

void LuaDrag::OnPointerDown(const engine::PointerEventData& eventData) {
  if (Delay > 0) {
    WaitStart = true;
    WaitStartTime = static_cast<float>(engine::Time::time()) + Delay;
    return;
  }
  Forward(onPointerDown, eventData);
}

void LuaDrag::OnDestroy() {
  onDrag.Release();
  onPointerDown.Release();
  onPointerUp.Release();
}
