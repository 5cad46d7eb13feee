#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/lua/function.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/lua_window.hpp"

// Relays drags, presses and releases of its object, whatever the button, to the "OnDrag",
// "OnPointerDown" and "OnPointerUp" functions of a target's script table, called with (target
// component, event): the functions come from the window's table when `LuaWindow` is set, else
// from the behaviour's, and each event goes to the behaviour and then to the window, whichever
// are set. With a Delay above 0 a press only records when the wait started.
class LuaDrag : public engine::Behaviour,
                public engine::IDragHandler,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler {
 public:
  // Named as the classes they refer to, as the scenes that carry them spell them.
  engine::WeakRef<::LuaBehaviour> LuaBehaviour;
  engine::WeakRef<::LuaWindow> LuaWindow;
  lua::Function onDrag, onPointerDown, onPointerUp;
  float Delay = 0;
  bool WaitStart = false;
  float WaitStartTime = 0;

  void Start() override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnDestroy() override;

 private:
  void TakeFunctions(const lua::Table& table);
  void Forward(const lua::Function& function, const engine::PointerEventData& eventData) const;
};
