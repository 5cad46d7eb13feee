#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/engine/log.hpp"

namespace engine {

// One line of status (a progress bar, say) kept at the foot of the log's echo on a terminal.
// While it lives it takes the log's echo over: every entry is written to `out` as the plain
// echo would, with the status line erased before the entry and drawn again after it, so the log
// scrolls above the line. The line is drawn with a carriage return and the terminal's
// erase-line sequence, clipped to the terminal's width (one column spare, so that no terminal
// wraps it). Its text is drawn as plain characters: line breaks and other control characters in
// it are shown as spaces, bytes that are not UTF-8 as "?". Show may come from the main thread
// while the log is written from others.
class LogStatusLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The terminal's width in columns.
  using Columns = std::function<int()>;
  using Filter = std::function<bool(const LogEntry&)>;

  // Changes to the line closer together than this wait for a later call or log line.
  static constexpr std::chrono::milliseconds kRedrawInterval{50};
  static constexpr int kDefaultColumns = 80;

  explicit LogStatusLine(std::ostream& out, Columns columns = StderrColumns,
                         Clock clock = std::chrono::steady_clock::now);
  // Erases the line and gives the echo back to the log's plain echo stream.
  ~LogStatusLine();
  LogStatusLine(const LogStatusLine&) = delete;
  LogStatusLine& operator=(const LogStatusLine&) = delete;

  // Shows `text` followed by `tail`; when the two are wider than the terminal, `text` is
  // clipped so that `tail` (a bar and a percent) stays whole. Nothing is drawn when the line
  // would not change. A change that comes too soon after the last drawing is held back and
  // drawn by the next call or log line.
  void Show(std::string_view text, std::string_view tail);
  // Erases the line; entries are echoed plainly until the next Show.
  void Clear();
  // Entries for which `hidden` holds are not echoed while the line is shown (lines that would
  // repeat every frame what the line already shows). It runs under the log's lock: it must not
  // write to the log.
  void HideWhileShown(Filter hidden);

  // The width of the terminal on stderr (TIOCGWINSZ), kDefaultColumns when it is unknown.
  static int StderrColumns();
  // What a terminal shows of `text` in at most `columns` columns, its control characters made
  // spaces; wide (East Asian) characters take two columns, combining marks none.
  static std::string Clip(std::string_view text, int columns);

 private:
  void Echo(const LogEntry& entry);
  // Callers hold mutex_.
  void Draw();
  void Erase();

  std::ostream& out_;
  Columns columns_;
  Clock clock_;
  std::mutex mutex_;
  Filter hidden_;
  std::string text_;
  std::string tail_;
  bool shown_ = false;    // a line is wanted
  bool drawn_ = false;    // a line is on the terminal
  bool pending_ = false;  // the wanted line differs from the one drawn
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace engine
