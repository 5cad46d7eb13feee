#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/mono_singleton.hpp"
#include "platform/engine/gui_layout.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/vector2.hpp"

// Keeps the errors and exceptions of the engine log in memory, newest first, and can show them
// in an on-screen scrolling text for debugging on a device. The lists are process-wide and
// shared with other threads that log, so they are reached through copies. Nothing writes the
// prepared file lines to `outpath`; an old file there is deleted at start.
class LogCollect : public MonoSingleton<LogCollect> {
 public:
  // Each list keeps at most this many lines, dropping the oldest: an error flood must not grow
  // the process without bound.
  static constexpr std::size_t kMaxLines = 5000;

  // Joins the texts with ", " into one line at the front of the displayed lines.
  static void Log(const std::vector<std::string>& objs);

  // Newest first.
  static std::vector<std::string> mLines();
  static std::vector<std::string> mWriteTxt();
  // Empties both lists (the process starts with them empty).
  static void ClearLines();

  // Both must be true, and an error must have been collected, for anything to be drawn.
  static bool isDebug;
  static bool isDebugShow;

  void Start() override;
  void OnGUI() override;
  void OnDestroy() override;

  bool showGUI() const noexcept { return showGUI_.load(); }

  std::string outpath;
  std::shared_ptr<engine::GUISkin> guiSkin;
  engine::Vector2 scrollPosition;

 private:
  void Collect(const engine::LogEntry& entry);

  std::string culture_;  // read once at Start: the listener may run on any thread
  std::atomic<bool> showGUI_{false};
  engine::Log::ListenerId listener_ = 0;
  bool subscribed_ = false;
};
