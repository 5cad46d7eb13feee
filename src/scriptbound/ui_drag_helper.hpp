#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/table.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/lua_window.hpp"

// Relays the primary-button drags of its interface element to the "beginDrag", "drag" and
// "endDrag" functions of script tables, each called with (table, event). Before its first
// frame it registers the table of `luaWindow`, or else of `luaBehaviour`. A table registered
// twice is called twice; each UnregisterLua takes one registration away.
class UIDragHelper : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  using Action = std::shared_ptr<const std::function<void(const engine::PointerEventData&)>>;

  engine::WeakRef<LuaBehaviour> luaBehaviour;
  engine::WeakRef<LuaWindow> luaWindow;
  std::vector<Action> onBeginDrag, onEndDrag, onDrag;

  void RegisterLua(const lua::Table& luaTable);
  void UnregisterLua(const lua::Table& luaTable);

  void Start() override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;
  void OnDestroy() override;

 private:
  // The action of the table's member, made once per script function: null when the table is
  // empty or has no such member.
  Action ActionFor(const lua::Table& luaTable, std::string_view member);
  static void Invoke(std::vector<Action> actions, const engine::PointerEventData& eventData);

  // Script function -> its action; a list, since functions are told apart in the runtime.
  std::vector<std::pair<lua::Function, Action>> m_EventMap;
  bool m_Dragging = false;
};
