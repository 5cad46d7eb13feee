/*
 * Models keyboards as plain state plus one shared slot holding the keyboard last opened or shown
 * again. Whoever enters the slot first marks an active occupant as LostFocus, which keeps at most
 * one keyboard showing. Closing changes only the status, so the text and the outcome can still be
 * read through the slot.
 */
#include "platform/engine/touch_screen_keyboard.hpp"

namespace engine {
namespace {

std::shared_ptr<TouchScreenKeyboard>& Showing() {
  static std::shared_ptr<TouchScreenKeyboard> keyboard;
  return keyboard;
}

// Cut at a character boundary, so the kept text stays whole UTF-8.
std::string Clipped(std::string text) {
  if (text.size() <= TouchScreenKeyboard::kMaxTextBytes) return text;
  // text[end] is the first byte dropped. If it continues a character, the cut steps back to that
  // character's lead byte: a three-byte character starting at byte 16383 is dropped whole, leaving
  // 16383 bytes.
  std::size_t end = TouchScreenKeyboard::kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  text.resize(end);
  return text;
}

}  // namespace

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text,
                                                               TouchScreenKeyboardType type,
                                                               bool autocorrection, bool multiline,
                                                               bool secure, bool alert,
                                                               std::string textPlaceholder) {
  auto keyboard = std::shared_ptr<TouchScreenKeyboard>(new TouchScreenKeyboard());
  keyboard->text_ = Clipped(std::move(text));
  keyboard->type_ = type;
  keyboard->autocorrection_ = autocorrection;
  keyboard->multiline_ = multiline;
  keyboard->secure_ = secure;
  keyboard->alert_ = alert;
  keyboard->placeholder_ = Clipped(std::move(textPlaceholder));
  auto& showing = Showing();
  if (showing != nullptr && showing->active()) showing->status_ = Status::LostFocus;
  showing = keyboard;
  return keyboard;
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::current() { return Showing(); }

bool TouchScreenKeyboard::visible() {
  const auto& showing = Showing();
  return showing != nullptr && showing->active();
}

void TouchScreenKeyboard::set_text(std::string value) { text_ = Clipped(std::move(value)); }

void TouchScreenKeyboard::set_active(bool value) {
  // Also keeps the outcome of a closed keyboard: setting a Done one inactive does not turn it into
  // LostFocus.
  if (value == active()) return;
  if (!value) {
    status_ = Status::LostFocus;
    return;
  }
  auto& showing = Showing();
  if (showing != nullptr && showing->active()) showing->status_ = Status::LostFocus;
  // Needs this object to be owned by a shared_ptr, as Open arranges.
  showing = shared_from_this();
  status_ = Status::Visible;
}

void TouchScreenKeyboard::Type(const std::string& keys) {
  if (!active()) return;
  if (multiline_) {
    Append(keys);
    return;
  }
  const std::size_t end = keys.find('\n');
  // Without a line end, substr takes all the keys; "ab\ncd" adds "ab" and then submits.
  Append(keys.substr(0, end));
  if (end != std::string::npos) Submit();
}

void TouchScreenKeyboard::Append(const std::string& keys) {
  if (text_.size() >= kMaxTextBytes) return;
  // Copies little more than fits, however long the input. The 4 extra bytes let Clipped see
  // whether the limit splits a character: with 16382 bytes held, a three-byte character makes
  // 16385 and is cut off whole.
  text_ = Clipped(text_ + keys.substr(0, kMaxTextBytes - text_.size() + 4));
}

void TouchScreenKeyboard::Submit() {
  if (active()) status_ = Status::Done;
}

void TouchScreenKeyboard::Cancel() {
  if (active()) status_ = Status::Canceled;
}

}  // namespace engine
