#pragma once

#include <string>
#include <vector>

#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/ui_behaviour.hpp"
#include "scriptbound/script_binding.hpp"
#include "scriptbound/script_variable.hpp"

// An interface element bound to the script of `scriptPath` that hands it drags of the
// primary button: "beginDrag" when a drag starts on the active element, "drag" while that drag
// lasts and the element stays active, "endDrag" when it ends. A failed binding is not caught.
class UIDragBehaviour : public engine::UIBehaviour,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  std::string scriptPath;
  std::vector<ScriptVariable> variables;

  const lua::Table& GetMetatable() const { return binding_.table(); }
  void Dismiss();
  bool dragging() const noexcept { return dragging_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;

 private:
  void Initialize();

  ScriptBinding binding_;
  lua::Function beginDrag_, drag_, endDrag_;
  bool dragging_ = false;
};
