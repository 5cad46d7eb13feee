/*
 * Drives the on-screen keyboard through its handles and checks text and status after each step.
 * Opening a keyboard makes it current and takes the focus from the one before. Which keyboard is
 * current is asked of the class, not of a handle, so every test opens its own before asking.
 * Submitting or cancelling ends a keyboard's input, while one that lost focus can be made active
 * again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/touch_screen_keyboard.hpp"

namespace {

using engine::TouchScreenKeyboard;
using engine::TouchScreenKeyboardType;
using Status = TouchScreenKeyboard::Status;

std::shared_ptr<TouchScreenKeyboard> Open(std::string text, bool multiline = false) {
  return TouchScreenKeyboard::Open(std::move(text), TouchScreenKeyboardType::Default, false,
                                   multiline, false, false, "");
}

TEST(TouchScreenKeyboard, TypingEndsWithReturnOnOneLineAndNotOnSeveral) {
  const struct {
    bool multiline;
    std::string keys;
    std::string text;
    Status status;
  } cases[] = {
      {false, "abc", "old abc", Status::Visible},
      {false, "abc\ndef", "old abc", Status::Done},
      {true, "abc\ndef", "old abc\ndef", Status::Visible},
  };
  for (const auto& c : cases) {
    const auto keyboard = Open("old ", c.multiline);
    keyboard->Type(c.keys);
    EXPECT_EQ(keyboard->text(), c.text) << c.keys;
    EXPECT_EQ(keyboard->status(), c.status) << c.keys;
    // visible() speaks for the current keyboard, so it turns false as soon as the return key ends
    // this one.
    EXPECT_EQ(TouchScreenKeyboard::visible(), c.status == Status::Visible);
  }
}

TEST(TouchScreenKeyboard, AClosedKeyboardTakesNoKeysAndANewOneTakesTheFocus) {
  const auto first = Open("");
  first->Type("x");
  first->Submit();
  EXPECT_TRUE(first->done());
  // Neither call may change a submitted keyboard: the text stays "x" and the status stays done
  // instead of becoming canceled.
  first->Type("y");
  first->Cancel();
  EXPECT_EQ(first->text(), "x");
  EXPECT_TRUE(first->done());

  const auto second = Open("");
  const auto third = Open("");
  EXPECT_EQ(second->status(), Status::LostFocus);
  EXPECT_FALSE(second->done());
  EXPECT_EQ(TouchScreenKeyboard::current(), third);
  third->Cancel();
  EXPECT_TRUE(third->wasCanceled());
  EXPECT_FALSE(TouchScreenKeyboard::visible());

  second->set_active(true);  // shown again: it takes the screen back
  EXPECT_EQ(TouchScreenKeyboard::current(), second);
  EXPECT_TRUE(TouchScreenKeyboard::visible());
  second->set_active(false);
  EXPECT_EQ(second->status(), Status::LostFocus);
}

TEST(TouchScreenKeyboard, TextIsCappedAtACharacterBoundary) {
  const auto keyboard = Open(std::string(TouchScreenKeyboard::kMaxTextBytes - 1, 'a'), true);
  // The cut drops everything from the first character that does not fit, so the space after it may
  // not slip into the one free byte.
  keyboard->Type("é and more");  // two bytes, of which only one would fit
  EXPECT_EQ(keyboard->text().size(), TouchScreenKeyboard::kMaxTextBytes - 1);
  keyboard->set_text(std::string(TouchScreenKeyboard::kMaxTextBytes * 3, 'b'));
  EXPECT_EQ(keyboard->text().size(), TouchScreenKeyboard::kMaxTextBytes);
  keyboard->Type("c");
  EXPECT_EQ(keyboard->text().back(), 'b');
}

}  // namespace
