/*
 * Registers a listener with the engine log for the object's lifetime and stores a copy of each
 * entry it receives. The listener and the readers share entries_ under mutex_, and readers hand
 * out copies or results, so nothing returned depends on the lock afterwards.
 */
#include "support/log_capture.hpp"

#include <algorithm>

namespace testing_support {

// id_ is declared last, so the mutex and the vector already exist when the listener is registered.
LogCapture::LogCapture()
    : id_(engine::Log::AddListener([this](const engine::LogEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
      })) {}

LogCapture::~LogCapture() { engine::Log::RemoveListener(id_); }

std::vector<engine::LogEntry> LogCapture::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(entries_.size());
  for (const auto& entry : entries_) texts.push_back(entry.message);
  return texts;
}

// An empty `text` matches every message, which counts all entries of `type`.
int LogCapture::Count(engine::LogType type, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
    return e.type == type && e.message.find(text) != std::string::npos;
  }));
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e.message.find(text) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace testing_support
