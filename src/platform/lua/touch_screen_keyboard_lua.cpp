/*
 * Binds the on-screen keyboard for scripts as two classes: one offers the keyboard types as static
 * properties, the other opens a keyboard and then reads or steers it. Open comes in three forms,
 * the two short ones filling in fixed values and calling the full one.
 */
#include <memory>
#include <string>

#include "platform/engine/touch_screen_keyboard.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterTouchScreenKeyboard(Registry& registry) {
  using engine::TouchScreenKeyboard;
  using engine::TouchScreenKeyboardType;
  using Type = TouchScreenKeyboardType;
  // The enum is bound as a class of getters without setters, each lambda returning one constant. A
  // type added to the engine's enum stays out of scripts' reach until it gets an entry here.
  ClassBinding<TouchScreenKeyboardType>(registry, "TouchScreenKeyboardType")
      .StaticProperty("Default", [] { return Type::Default; })
      .StaticProperty("ASCIICapable", [] { return Type::ASCIICapable; })
      .StaticProperty("NumbersAndPunctuation", [] { return Type::NumbersAndPunctuation; })
      .StaticProperty("URL", [] { return Type::URL; })
      .StaticProperty("NumberPad", [] { return Type::NumberPad; })
      .StaticProperty("PhonePad", [] { return Type::PhonePad; })
      .StaticProperty("NamePhonePad", [] { return Type::NamePhonePad; })
      .StaticProperty("EmailAddress", [] { return Type::EmailAddress; })
      .StaticProperty("Social", [] { return Type::Social; })
      .StaticProperty("Search", [] { return Type::Search; })
      .StaticProperty("DecimalPad", [] { return Type::DecimalPad; })
      .StaticProperty("OneTimeCode", [] { return Type::OneTimeCode; });
  // status reads as a number: 0 visible, 1 done, 2 canceled, 3 focus lost.
  ClassBinding<TouchScreenKeyboard>(registry, "TouchScreenKeyboard")
      .StaticMethod("Open", &TouchScreenKeyboard::Open)
      .StaticMethod("Open",
                    [](std::string text) {
                      // The one-argument form supplies the other six arguments, with Default as
                      // the type. The text was taken by value, so it can be moved on without
                      // another copy.
                      return TouchScreenKeyboard::Open(std::move(text), Type::Default, true, false,
                                                       false, false, "");
                    })
      .StaticMethod("Open",
                    [](std::string text, Type type) {
                      // These are the same fixed values as in the one-argument form apart from the
                      // type, so a change to the defaults has to be made in both.
                      return TouchScreenKeyboard::Open(std::move(text), type, true, false, false,
                                                       false, "");
                    })
      .StaticProperty("visible", &TouchScreenKeyboard::visible)
      .StaticProperty("current", &TouchScreenKeyboard::current)
      .Property("text", &TouchScreenKeyboard::text, &TouchScreenKeyboard::set_text)
      .Property("status", &TouchScreenKeyboard::status)
      .Property("done", &TouchScreenKeyboard::done)
      .Property("wasCanceled", &TouchScreenKeyboard::wasCanceled)
      .Property("active", &TouchScreenKeyboard::active, &TouchScreenKeyboard::set_active)
      .Method("Type", &TouchScreenKeyboard::Type)
      .Method("Submit", &TouchScreenKeyboard::Submit)
      .Method("Cancel", &TouchScreenKeyboard::Cancel);
}

}  // namespace lua
