#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A play log that cannot be used: not text, too large, or unreadable. The message names the
// file (or "the play log") and, where there is one, the line.
class PlayLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The play log the analysis scripts read: a text file of one event per line (its first line
// is the column caption "log"). Lines end in "\n", "\r\n" or "\r"; a byte-order mark at the start
// is not part of the first line.
struct PlayLog {
  // Logs come from many players' devices, but one line is one event.
  static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;
  // Called with the count of lines read so far, after each thousand.
  using Progress = std::function<void(std::size_t linesRead)>;
  static constexpr std::size_t kProgressStep = 1000;

  // Every line of `text`, in order, except empty lines and lines that are exactly "log". A byte
  // that is not UTF-8 is read as U+FFFD, with one warning naming the first line that holds one.
  // Throws PlayLogError when `text` holds a zero byte (it is not text) or a line longer than
  // kMaxLineBytes; `name` names it in the message.
  static std::vector<std::string> Split(std::string_view text,
                                        std::string_view name = "the play log",
                                        const Progress& progress = {});
  // The same for a file; throws PlayLogError also when it cannot be read or is larger than
  // kMaxFileBytes.
  static std::vector<std::string> Read(const std::filesystem::path& file,
                                       const Progress& progress = {});
};
