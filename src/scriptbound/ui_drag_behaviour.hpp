#pragma once

#include <string>
#include <vector>

#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/ui_behaviour.hpp"
#include "scriptbound/script_bound_behaviour.hpp"
#include "scriptbound/script_variable.hpp"

// An interface element bound to the script of `scriptPath` that hands it drags of the
// primary button: "beginDrag" when a drag starts on the active element, "drag" while that drag
// lasts and the element stays active, "endDrag" when it ends. A failed binding is not caught.
class UIDragBehaviour : public ScriptBoundBehaviour<engine::UIBehaviour>,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  std::string scriptPath;
  std::vector<ScriptVariable> variables;

  void OnDestroy() override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;

 private:
  void Initialize() override;

  lua::Function beginDrag_, drag_, endDrag_;
  bool dragging_ = false;
};
