#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Info, Warning, Error, Exception };

std::string_view ToString(LogType type);

struct LogEntry {
  LogType type;
  std::string message;
  std::string stackTrace;  // empty when the source had none
  int contextId = 0;       // instance id of the object the line is about, 0 for none
};

// The text the echo prints for an entry: "[kind] message" and, on the lines after it, the stack
// trace; each line ends in a line break.
std::string EchoText(const LogEntry& entry);

// The engine log: one per process, as on a phone. Safe to write from any thread; listeners run
// on the writing thread, outside the log's lock, in the order they were added.
class Log {
 public:
  using Listener = std::function<void(const LogEntry&)>;
  using ListenerId = int;

  static void Info(std::string_view message);
  // A line about one object, which a reader of the log can then find.
  static void Info(std::string_view message, const Object& context);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Exception(std::string_view message, std::string_view stackTrace = {});
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  static ListenerId AddListener(Listener listener);
  // Returns once no call of the listener is under way on any thread, and none starts later, so
  // whatever the listener uses may go right after.
  static void RemoveListener(ListenerId id);

  // Every entry is also printed here as EchoText gives it; null for none.
  static void SetEcho(std::ostream* stream);
  // Takes the echo over from the stream while set (a display that keeps a status line under the
  // echoed lines): receives every entry in order, under the log's lock, so it must not write to
  // the log. Once it is replaced or cleared, no call of it is under way. Empty for none.
  using EchoSink = std::function<void(const LogEntry&)>;
  static void SetEchoSink(EchoSink sink);
};

}  // namespace engine
