/*
 * Publishes UIDragHelper to scripts as a class derived from engine::Behaviour. The action lists
 * and the dragging flag are not bound, so scripts change the registrations through RegisterLua and
 * UnregisterLua.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/scriptbound_lua.hpp"
#include "scriptbound/ui_drag_helper.hpp"

// The handlers are script-visible as well, so scripts can feed a helper events of their own.
void RegisterUIDragHelper(lua::Registry& registry) {
  using engine::PointerEventData;
  // luaWindow and luaBehaviour are read by Start alone, so setting them later registers nothing
  // until Start is called again.
  lua::ClassBinding<UIDragHelper, engine::Behaviour>(registry, "UIDragHelper")
      .Method("Start", &UIDragHelper::Start)
      .Method("RegisterLua", &UIDragHelper::RegisterLua)
      .Method("UnregisterLua", &UIDragHelper::UnregisterLua)
      .Method("OnBeginDrag",
              [](UIDragHelper& self, const PointerEventData& data) { self.OnBeginDrag(data); })
      .Method("OnEndDrag",
              [](UIDragHelper& self, const PointerEventData& data) { self.OnEndDrag(data); })
      .Method("OnDrag", [](UIDragHelper& self, const PointerEventData& data) { self.OnDrag(data); })
      .Method("OnDestroy", &UIDragHelper::OnDestroy)
      .Field("luaBehaviour", &UIDragHelper::luaBehaviour)
      .Field("luaWindow", &UIDragHelper::luaWindow);
}
