#include "platform/engine/log.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<Log::ListenerId, Log::Listener>> listeners;
  Log::ListenerId nextId = 1;
  std::ostream* echo = nullptr;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

std::string_view ToString(LogType type) {
  switch (type) {
    case LogType::Info:
      return "info";
    case LogType::Warning:
      return "warning";
    case LogType::Error:
      return "error";
    case LogType::Exception:
      return "exception";
  }
  return "unknown";
}

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Exception(std::string_view message, std::string_view stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  LogEntry entry{type, std::string(message), std::string(stackTrace)};
  std::vector<std::pair<ListenerId, Listener>> listeners;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echo != nullptr) {
      *state.echo << '[' << ToString(type) << "] " << entry.message << '\n';
      if (!entry.stackTrace.empty()) *state.echo << entry.stackTrace << '\n';
      state.echo->flush();
    }
    listeners = state.listeners;
  }
  for (auto& [id, listener] : listeners) listener(entry);
}

Log::ListenerId Log::AddListener(Listener listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const ListenerId id = state.nextId++;
  state.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(ListenerId id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEcho(std::ostream* stream) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.echo = stream;
}

}  // namespace engine
