/*
 * A click opens the keyboard, and Update polls it each frame until its text can be shown and
 * logged.
 */
#include "widgets/keyboardtest2.hpp"

#include <string>

#include "platform/engine/log.hpp"

void KEYBOARDTEST2::Start() {
  if (auto* target = button.Get()) {
    // The weak reference is tested before the captured this is used, in case the component is gone
    // by then.
    target->AddListener([this, self = engine::WeakRef<KEYBOARDTEST2>(this)] {
      if (self) ButtonClicked();
    });
  }
}

void KEYBOARDTEST2::ButtonClicked() {
  keyboard = engine::TouchScreenKeyboard::Open("", engine::TouchScreenKeyboardType::Default, false,
                                               false, false, false, "Enter text...");
  engine::Log::Info("OnSubmitButtonClicked");
}

void KEYBOARDTEST2::Update() {
  if (keyboard == nullptr || !keyboard->done()) return;
  const std::string line = "输入的文本是：" + keyboard->text();
  if (auto* shown = displayText.Get()) shown->set_text(line);
  engine::Log::Info(line);
  // Dropping the keyboard stops the same text from being reported again on the next frame.
  keyboard = nullptr;
}
