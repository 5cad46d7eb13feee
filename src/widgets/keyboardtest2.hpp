#pragma once

#include <memory>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/touch_screen_keyboard.hpp"

// A debug check of the on-screen keyboard: the button opens it, and once the user is done the
// entered text is shown and logged.
class KEYBOARDTEST2 : public engine::Behaviour {
 public:
  engine::WeakRef<engine::Text> displayText;
  engine::WeakRef<engine::Button> button;
  std::shared_ptr<engine::TouchScreenKeyboard> keyboard;

  void Start() override;
  void Update() override;

  void ButtonClicked();
};
