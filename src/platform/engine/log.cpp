#include "platform/engine/log.hpp"

#include "platform/engine/object.hpp"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A listener with a count of its calls under way, so that removing it can wait for a call on
// another thread (the listener's owner is about to go). No lock is held while a listener runs:
// a listener that logs reaches the other listeners from inside its call, and two threads doing
// that while holding locks of their own would wait on each other.
struct ListenerSlot {
  Log::ListenerId id = 0;
  Log::Listener listener;
  std::mutex mutex;
  std::condition_variable idle;
  int calls = 0;
  // Read and written under `calling`. It stops a Publish that copied the list before the listener
  // was removed.
  bool removed = false;
};

// The listeners whose calls are under way on this thread, innermost last: a listener may remove
// itself (or one whose call it is nested in), and waiting for those calls would never end.
thread_local std::vector<const ListenerSlot*> callingHere;

// One call of a listener, counted from before it starts until it has returned or thrown.
class ListenerCall {
 public:
  explicit ListenerCall(ListenerSlot& slot) : slot_(slot) { callingHere.push_back(&slot); }
  ~ListenerCall() {
    callingHere.pop_back();
    {
      const std::lock_guard lock(slot_.mutex);
      --slot_.calls;
    }
    slot_.idle.notify_all();
  }
  ListenerCall(const ListenerCall&) = delete;
  ListenerCall& operator=(const ListenerCall&) = delete;

 private:
  ListenerSlot& slot_;
};

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<ListenerSlot>> listeners;
  Log::ListenerId nextId = 1;
  std::ostream* echo = nullptr;
  Log::EchoSink echoSink;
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

std::string EchoText(const LogEntry& entry) {
  std::string text;
  // The 16 spare bytes cover the longest prefix, "[exception] " with 12, and two line breaks.
  text.reserve(entry.message.size() + entry.stackTrace.size() + 16);
  text.append("[").append(ToString(entry.type)).append("] ").append(entry.message).append("\n");
  if (!entry.stackTrace.empty()) text.append(entry.stackTrace).append("\n");
  return text;
}

namespace {

void Publish(const LogEntry& entry) {
  std::vector<std::shared_ptr<ListenerSlot>> listeners;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echoSink) {
      state.echoSink(entry);
    } else if (state.echo != nullptr) {
      *state.echo << EchoText(entry);
      state.echo->flush();
    }
    listeners = state.listeners;
  }
  for (const auto& slot : listeners) {
    {
      const std::lock_guard lock(slot->mutex);
      if (slot->removed) continue;
      ++slot->calls;
    }
    const ListenerCall call(*slot);
    slot->listener(entry);
  }
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Info(std::string_view message, const Object& context) {
  Publish(LogEntry{LogType::Info, std::string(message), {}, context.GetInstanceID()});
}
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Exception(std::string_view message, std::string_view stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  Publish(LogEntry{type, std::string(message), std::string(stackTrace)});
}

Log::ListenerId Log::AddListener(Listener listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const ListenerId id = state.nextId++;
  auto slot = std::make_shared<ListenerSlot>();
  slot->id = id;
  slot->listener = std::move(listener);
  state.listeners.push_back(std::move(slot));
  return id;
}

void Log::RemoveListener(ListenerId id) {
  std::shared_ptr<ListenerSlot> removed;
  {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    const auto found = std::find_if(state.listeners.begin(), state.listeners.end(),
                                    [id](const auto& slot) { return slot->id == id; });
    if (found == state.listeners.end()) return;
    removed = *found;
    state.listeners.erase(found);
  }
  const auto own = std::count(callingHere.begin(), callingHere.end(), removed.get());
  std::unique_lock lock(removed->mutex);
  removed->removed = true;
  removed->idle.wait(lock, [&] { return removed->calls == own; });
}

void Log::SetEcho(std::ostream* stream) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.echo = stream;
}

void Log::SetEchoSink(EchoSink sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.echoSink = std::move(sink);
}

}  // namespace engine
