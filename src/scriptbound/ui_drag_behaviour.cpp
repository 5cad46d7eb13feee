/*
 * Binds an interface element to its script and relays left-button drags to three extra functions
 * of the script's table. The dragging flag joins the events: OnBeginDrag sets it, OnDrag needs it
 * and OnEndDrag clears it.
 */
#include "scriptbound/ui_drag_behaviour.hpp"

#include <fmt/format.h>

#include "platform/engine/game_object.hpp"

using engine::InputButton;

void UIDragBehaviour::Initialize() {
  try {
    binding_.RunAsset(*this, scriptPath,
                      fmt::format("{0}({1})", "UIDragBehaviour", gameObject().name()));
    binding_.CopyVariables(variables, "");
    binding_.TakeHooks(ScriptBinding::kEveryHook);
    beginDrag_ = binding_.Member("beginDrag");
    endDrag_ = binding_.Member("endDrag");
    drag_ = binding_.Member("drag");
  } catch (...) {
    // The drag functions are held outside the binding, so its Release does not reach them and they
    // are let go one by one.
    binding_.Release();
    beginDrag_.Release();
    endDrag_.Release();
    drag_.Release();
    throw;
  }
}

void UIDragBehaviour::OnBeginDrag(const engine::PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  dragging_ = true;
  binding_.CallWithEvent(beginDrag_, eventData);
}

void UIDragBehaviour::OnDrag(const engine::PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !dragging_ || !IsActive()) return;
  binding_.CallWithEvent(drag_, eventData);
}

void UIDragBehaviour::OnEndDrag(const engine::PointerEventData& eventData) {
  // The active state is not asked here, so an element switched off during a drag still gets its
  // end.
  if (eventData.button != InputButton::Left) return;
  dragging_ = false;
  binding_.CallWithEvent(endDrag_, eventData);
}

void UIDragBehaviour::OnDestroy() {
  // A destructor does the release, so the handles go even when one of the two hooks below throws.
  struct Cleanup {
    UIDragBehaviour& self;
    ~Cleanup() {
      self.beginDrag_.Release();
      self.endDrag_.Release();
      self.drag_.Release();
      self.binding_.Release();
    }
  } cleanup{*this};
  // "__destroy" runs before "destroy", both while the script's table is still bound.
  binding_.Call(ScriptBinding::kPreDestroy);
  binding_.Call(ScriptBinding::kDestroy);
}
