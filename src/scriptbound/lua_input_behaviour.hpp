#pragma once

#include <memory>
#include <vector>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/text_asset.hpp"
#include "scriptbound/script_bound_behaviour.hpp"
#include "scriptbound/script_variable.hpp"

// A script-bound component whose script is the text asset `script`, with pointer hooks
// ("pointerDown", "pointerUp", "drag") called for every press, release and drag over the
// object, whatever the button. Its variables are stored as "_Mono_" + name. A failed binding
// is not caught: it reaches the engine, and the component stays inert.
class LuaInputBehaviour : public ScriptBoundBehaviour<engine::Behaviour>,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IDragHandler {
 public:
  std::shared_ptr<engine::TextAsset> script;
  std::vector<ScriptVariable> variables;

  void OnDestroy() override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;

 private:
  void Initialize() override;

  lua::Function pointerDown_, pointerUp_, drag_;
};
