/*
 * Turns pointer drag events into calls of script functions. RegisterLua looks up a table's three
 * drag functions, and ActionFor wraps each one it finds in a shared action cached in m_EventMap,
 * so that UnregisterLua gets the same pointer back and can find it in the lists. The pointer
 * handlers accept the left button only and walk a copy of the matching list; OnDestroy empties
 * lists and cache alike.
 */
#include "scriptbound/ui_drag_helper.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <stdexcept>

#include "platform/engine/game_object.hpp"
#include "platform/lua/value.hpp"
#include "scriptbound/script_values.hpp"

using engine::InputButton;
using engine::PointerEventData;

UIDragHelper::Action UIDragHelper::ActionFor(const lua::Table& luaTable, std::string_view member) {
  if (!luaTable.IsValid()) return nullptr;
  const lua::Value value = luaTable.Get(member);
  if (value.IsNil()) return nullptr;
  if (value.type() != lua::Value::Type::Function) {
    throw std::runtime_error(
        fmt::format("the table's {} is a {}, not a function", member, value.TypeName()));
  }
  lua::Function function = value.AsFunction();
  for (const auto& [known, action] : m_EventMap) {
    if (script_values::SameValue(known, function)) return action;
  }
  // Held by shared_ptr because two std::function objects cannot be compared, while two pointers
  // can; std::find in UnregisterLua relies on that.
  auto action = std::make_shared<const std::function<void(const PointerEventData&)>>(
      [table = luaTable, function](const PointerEventData& eventData) {
        script_values::CallWithEvent(function, table, eventData);
      });
  // The move comes last: the lambda above has already captured its own copy of the function.
  m_EventMap.emplace_back(std::move(function), action);
  return action;
}

void UIDragHelper::RegisterLua(const lua::Table& luaTable) {
  if (auto action = ActionFor(luaTable, "beginDrag")) onBeginDrag.push_back(action);
  if (auto action = ActionFor(luaTable, "endDrag")) onEndDrag.push_back(action);
  if (auto action = ActionFor(luaTable, "drag")) onDrag.push_back(action);
}

void UIDragHelper::UnregisterLua(const lua::Table& luaTable) {
  const auto removeOne = [](std::vector<Action>& actions, const Action& action) {
    if (!action) return;
    const auto found = std::find(actions.begin(), actions.end(), action);
    if (found != actions.end()) actions.erase(found);
  };
  removeOne(onBeginDrag, ActionFor(luaTable, "beginDrag"));
  removeOne(onEndDrag, ActionFor(luaTable, "endDrag"));
  removeOne(onDrag, ActionFor(luaTable, "drag"));
}

void UIDragHelper::Start() {
  if (LuaWindow* window = luaWindow.Get()) {
    RegisterLua(window->GetMetatable());
  } else if (LuaBehaviour* behaviour = luaBehaviour.Get()) {
    RegisterLua(behaviour->GetMetatable());
  }
}

// By value: a function may register or unregister tables while the list is walked.
void UIDragHelper::Invoke(std::vector<Action> actions, const PointerEventData& eventData) {
  for (const auto& action : actions) (*action)(eventData);
}

void UIDragHelper::OnBeginDrag(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (!enabled() || !gameObject().activeInHierarchy()) return;
  // Set before the calls, so that dragging() is already true inside the script functions.
  m_Dragging = true;
  Invoke(onBeginDrag, eventData);
}

void UIDragHelper::OnDrag(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // enabled() is not asked here: a drag that has begun goes on after the component is disabled,
  // but its events are dropped while the object is inactive.
  if (!m_Dragging || !gameObject().activeInHierarchy()) return;
  Invoke(onDrag, eventData);
}

void UIDragHelper::OnEndDrag(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Cleared whatever the object's state, and the end functions run even when it went inactive
  // during the drag.
  m_Dragging = false;
  Invoke(onEndDrag, eventData);
}

void UIDragHelper::OnDestroy() {
  onBeginDrag.clear();
  onEndDrag.clear();
  onDrag.clear();
  m_EventMap.clear();
}
