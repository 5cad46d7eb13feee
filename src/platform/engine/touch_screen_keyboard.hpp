#pragma once

#include <memory>
#include <string>

namespace engine {

enum class TouchScreenKeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  Social = 9,
  Search = 10,
  DecimalPad = 11,
  OneTimeCode = 12,
};

// The phone's on-screen keyboard. There is one screen, so one keyboard shows at a time: opening
// another takes the focus from the one showing. Nobody types on a headless host, so the user's
// side is here too: Type adds what the user would key in, Submit and Cancel close the keyboard
// as its return and cancel keys would.
class TouchScreenKeyboard : public std::enable_shared_from_this<TouchScreenKeyboard> {
 public:
  enum class Status { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

  // At most this many bytes are kept; typing beyond it is dropped (a script loop typing
  // without end must not grow the text without end).
  static constexpr std::size_t kMaxTextBytes = 16384;

  static std::shared_ptr<TouchScreenKeyboard> Open(std::string text, TouchScreenKeyboardType type,
                                                   bool autocorrection, bool multiline, bool secure,
                                                   bool alert, std::string textPlaceholder);
  // The keyboard opened last, showing or not; null before any was opened.
  static std::shared_ptr<TouchScreenKeyboard> current();
  // True while a keyboard is showing.
  static bool visible();

  const std::string& text() const noexcept { return text_; }
  void set_text(std::string value);
  Status status() const noexcept { return status_; }
  bool done() const noexcept { return status_ == Status::Done; }
  bool wasCanceled() const noexcept { return status_ == Status::Canceled; }
  // Showing; setting it false closes the keyboard as if its focus were lost, true on a closed
  // keyboard shows it again (and takes the focus from the one showing).
  bool active() const noexcept { return status_ == Status::Visible; }
  void set_active(bool value);

  TouchScreenKeyboardType type() const noexcept { return type_; }
  bool autocorrection() const noexcept { return autocorrection_; }
  bool multiline() const noexcept { return multiline_; }
  bool secure() const noexcept { return secure_; }
  bool alert() const noexcept { return alert_; }
  const std::string& textPlaceholder() const noexcept { return placeholder_; }

  // The user's keys: ignored unless the keyboard shows. A line end closes a single-line
  // keyboard (what comes after it is not taken), as its return key does.
  void Type(const std::string& keys);
  void Submit();
  void Cancel();

 private:
  TouchScreenKeyboard() = default;
  void Append(const std::string& keys);

  std::string text_;
  Status status_ = Status::Visible;
  TouchScreenKeyboardType type_ = TouchScreenKeyboardType::Default;
  bool autocorrection_ = false;
  bool multiline_ = false;
  bool secure_ = false;
  bool alert_ = false;
  std::string placeholder_;
};

}  // namespace engine
