/*
 * Collects error and exception entries of the engine log in two capped lists and draws one of them
 * on screen. Start registers Collect as a log listener and OnDestroy removes it. Collect adds the
 * local time to the message and puts message and stack trace in both lists; OnGUI draws from a
 * copy of the displayed list. One mutex guards both lists.
 */
#include "analytics/log_collect.hpp"

#include <fmt/format.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/wall_clock.hpp"

namespace {

struct Lines {
  std::mutex mutex;
  std::deque<std::string> shown;
  std::deque<std::string> file;
};

// Built on first use, which the language makes thread-safe, so a Log call made during static
// initialization also finds the lists ready.
Lines& Collected() {
  static Lines lines;
  return lines;
}

// The caller must hold the mutex. Each call adds one line, so dropping one is enough to keep the
// limit.
void PushFront(std::deque<std::string>& list, std::string line) {
  list.push_front(std::move(line));
  if (list.size() > LogCollect::kMaxLines) list.pop_back();
}

std::vector<std::string> Copy(const std::deque<std::string>& list) {
  return {list.begin(), list.end()};
}

// The date and time as the culture's default date-time text shows it; cultures not listed
// here use the invariant culture's.
std::string CultureDateTime(const engine::LocalDateTime& t, std::string_view culture) {
  if (culture == "en-US") {
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", t.month, t.day, t.year, hour, t.minute,
                       t.second, t.hour < 12 ? "AM" : "PM");
  }
  if (culture == "en-GB" || culture == "fr-FR") {
    return fmt::format("{:02}/{:02}/{} {:02}:{:02}:{:02}", t.day, t.month, t.year, t.hour, t.minute,
                       t.second);
  }
  if (culture == "de-DE") {
    return fmt::format("{:02}.{:02}.{} {:02}:{:02}:{:02}", t.day, t.month, t.year, t.hour, t.minute,
                       t.second);
  }
  // Month first with a 24-hour clock: 5 March 2024, 14:07:09 gives "03/05/2024 14:07:09".
  return fmt::format("{:02}/{:02}/{} {:02}:{:02}:{:02}", t.month, t.day, t.year, t.hour, t.minute,
                     t.second);
}

}  // namespace

bool LogCollect::isDebug = false;
bool LogCollect::isDebugShow = true;

void LogCollect::Log(const std::vector<std::string>& objs) {
  std::string line;
  for (std::size_t i = 0; i < objs.size(); ++i) {
    if (i > 0) line += ", ";
    line += objs[i];
  }
  // The line is joined before the lock is taken, so other logging threads wait only for the
  // insertion.
  Lines& lines = Collected();
  const std::scoped_lock lock(lines.mutex);
  PushFront(lines.shown, std::move(line));
}

std::vector<std::string> LogCollect::mLines() {
  Lines& lines = Collected();
  const std::scoped_lock lock(lines.mutex);
  return Copy(lines.shown);
}

std::vector<std::string> LogCollect::mWriteTxt() {
  Lines& lines = Collected();
  const std::scoped_lock lock(lines.mutex);
  return Copy(lines.file);
}

void LogCollect::ClearLines() {
  Lines& lines = Collected();
  const std::scoped_lock lock(lines.mutex);
  lines.shown.clear();
  lines.file.clear();
}

void LogCollect::Start() {
  const auto& device = engine::Device::Current();
  outpath = device.persistentDataPath + "/outLog.txt";
  culture_ = device.cultureName;
  engine::Log::Info(outpath);
  std::error_code ignored;
  // The error_code overload does not throw on a file system error; the outcome is ignored.
  std::filesystem::remove(outpath, ignored);
  // Registered after culture_ is set, because Collect reads that text without a lock. The listener
  // captures this, so it has to be removed before the object goes away.
  listener_ = engine::Log::AddListener([this](const engine::LogEntry& entry) { Collect(entry); });
  subscribed_ = true;
}

void LogCollect::OnDestroy() {
  MonoSingleton<LogCollect>::OnDestroy();
  // The flag is true only between Start and the first OnDestroy, so the listener is not removed
  // without having been added, nor twice.
  if (subscribed_) engine::Log::RemoveListener(listener_);
  subscribed_ = false;
}

void LogCollect::Collect(const engine::LogEntry& entry) {
  if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) return;
  const std::string time = CultureDateTime(engine::WallClock::Local(), culture_);
  std::string message = entry.message + " >>>>>>>>> " + time;
  showGUI_.store(true);
  {
    Lines& lines = Collected();
    const std::scoped_lock lock(lines.mutex);
    PushFront(lines.file, message);
    // Pushed after the message, so the stack trace stands in front of it in the newest-first list.
    PushFront(lines.file, entry.stackTrace);
  }
  // The lock above must have ended by now: Log takes the same std::mutex, which a thread must not
  // lock again while holding it.
  Log({message});
  Log({entry.stackTrace});
}

void LogCollect::OnGUI() {
  if (!showGUI() || !isDebug || !isDebugShow) return;
  std::string text;
  for (const auto& line : mLines()) text += line + '\n';
  const auto width = static_cast<float>(engine::Device::Current().screenWidth - 400);
  scrollPosition = engine::GUILayout::BeginScrollView(scrollPosition, width, 300.0F);
  // Used while no skin is assigned; as a named object it lives through the TextArea call that
  // reads its style.
  const engine::GUISkin fallback;
  engine::GUILayout::TextArea(text, (guiSkin ? *guiSkin : fallback).textArea);
  engine::GUILayout::EndScrollView();
}
