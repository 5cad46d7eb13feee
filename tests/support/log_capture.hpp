#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.hpp"

namespace testing_support {

// Records every engine log entry written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<engine::LogEntry> entries() const;
  // The messages alone, for matchers: EXPECT_THAT(log.messages(), Contains(HasSubstr("...")))
  // shows every message when it fails.
  std::vector<std::string> messages() const;
  // Entries of one kind whose message contains `text`.
  int Count(engine::LogType type, std::string_view text) const;
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<engine::LogEntry> entries_;
  engine::Log::ListenerId id_;
};

}  // namespace testing_support
