/*
 * Keeps one status line below the echoed log by erasing and redrawing it around each entry. Show
 * stores the wanted text and draws it at most once per interval, while Echo, called by the log as
 * its sink, redraws at once and so also shows held-back text. Echo takes the log's lock and then
 * mutex_, so code holding mutex_ must not call into the log.
 */
#include "platform/engine/log_status_line.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Back to the first column, then erase the whole line.
constexpr std::string_view kEraseLine = "\r\x1b[2K";

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;  // bytes taken from the text
  bool valid = false;
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// One UTF-8 sequence from the start of `text`; an invalid one takes one byte.
CodePoint Decode(std::string_view text) {
  // Needs a non-empty text. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80U) return {lead, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2;
    value = lead & 0x1FU;
    smallest = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3;
    value = lead & 0x0FU;
    smallest = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4;
    value = lead & 0x07U;
    smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(byte)) return {};
    value = (value << 6U) | (byte & 0x3FU);
  }
  // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and values past the Unicode
  // range.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length, true};
}

// Includes 0x80 to 0x9F, which some terminals obey as control codes.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Columns a terminal gives a character: the common zero-width and double-width ranges.
int ColumnsOf(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
      (c >= 0xFE00 && c <= 0xFE0F)) {
    return 0;
  }
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
                    (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                    (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                    (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

// Clip with the number of columns the result takes.
std::pair<std::string, int> ClipCounted(std::string_view text, int columns) {
  std::string shown;
  int used = 0;
  while (!text.empty()) {
    const CodePoint c = Decode(text);
    std::string_view bytes = text.substr(0, c.length);
    int width = 1;
    if (!c.valid) {
      bytes = "?";
    } else if (IsControl(c.value)) {
      bytes = " ";
    } else {
      width = ColumnsOf(c.value);
    }
    // A wide character is never split: with one column left it is dropped and the text ends there.
    // Zero-width marks still fit after the last column is filled.
    if (used + width > columns) break;
    shown.append(bytes);
    used += width;
    text.remove_prefix(c.length);
  }
  return {std::move(shown), used};
}

}  // namespace

LogStatusLine::LogStatusLine(std::ostream& out, Columns columns, Clock clock)
    : out_(out), columns_(std::move(columns)), clock_(std::move(clock)) {
  Log::SetEchoSink([this](const LogEntry& entry) { Echo(entry); });
}

LogStatusLine::~LogStatusLine() {
  // Must come before taking mutex_: it waits for the log's lock, whose holder may be in Echo
  // waiting for mutex_. After it no Echo can run, so the line stays erased.
  Log::SetEchoSink({});
  const std::lock_guard lock(mutex_);
  Erase();
}

int LogStatusLine::StderrColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

std::string LogStatusLine::Clip(std::string_view text, int columns) {
  return ClipCounted(text, columns).first;
}

void LogStatusLine::Show(std::string_view text, std::string_view tail) {
  const std::lock_guard lock(mutex_);
  if (!shown_ || text != text_ || tail != tail_) {
    text_ = text;
    tail_ = tail;
    shown_ = true;
    pending_ = true;
  }
  // Also draws a change held back earlier, even when this call brings the same text.
  if (pending_ && clock_() - lastDraw_ >= kRedrawInterval) Draw();
}

void LogStatusLine::Clear() {
  const std::lock_guard lock(mutex_);
  Erase();
  shown_ = false;
  pending_ = false;
  text_.clear();
  tail_.clear();
}

void LogStatusLine::HideWhileShown(Filter hidden) {
  const std::lock_guard lock(mutex_);
  hidden_ = std::move(hidden);
}

void LogStatusLine::Echo(const LogEntry& entry) {
  const std::lock_guard lock(mutex_);
  // Tests shown_, not drawn_, so entries are hidden even while the first drawing is held back.
  if (shown_ && hidden_ && hidden_(entry)) return;
  Erase();
  out_ << EchoText(entry);
  if (shown_) {
    Draw();
  } else {
    out_.flush();
  }
}

void LogStatusLine::Draw() {
  const int room = std::max(columns_() - 1, 0);
  // The tail is measured first and the text gets what is left: with 80 columns and a 10-column
  // tail, room is 79 and the text gets 69. A tail wider than room is itself clipped, leaving the
  // text none.
  auto [tail, tailColumns] = ClipCounted(tail_, room);
  out_ << kEraseLine << Clip(text_, room - tailColumns) << tail;
  out_.flush();
  drawn_ = true;
  pending_ = false;
  lastDraw_ = clock_();
}

void LogStatusLine::Erase() {
  if (!drawn_) return;
  out_ << kEraseLine;
  out_.flush();
  drawn_ = false;
}

}  // namespace engine
