/*
 * Keeps one process-wide clock setting behind a mutex and turns instants into calendar fields. The
 * setters change the shared state, Now reads it, and Local and Utc pass an instant with an offset
 * from UTC to Break. A fixed instant and a shift exclude each other, as setting one clears the
 * other, while the zone is set independently.
 */
#include "platform/engine/wall_clock.hpp"

#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct ClockState {
  std::mutex mutex;
  std::optional<WallClock::TimePoint> fixed;
  std::chrono::system_clock::duration offset{};
  std::optional<std::chrono::minutes> zone;
};

ClockState& State() {
  static ClockState state;
  return state;
}

// Shifts the instant first and then splits it as if it were UTC. Flooring, not truncating, keeps
// times before 1970 right: 00:30 on 1 January 1970 at offset -60 becomes day -1, 23:30 on 31
// December 1969.
LocalDateTime Break(WallClock::TimePoint instant, std::chrono::minutes offset) {
  using namespace std::chrono;
  const auto shifted = instant + offset;
  const auto days = floor<std::chrono::days>(shifted);
  const year_month_day date{days};
  const hh_mm_ss clock{floor<milliseconds>(shifted - days)};
  LocalDateTime out;
  out.year = static_cast<int>(date.year());
  out.month = static_cast<int>(static_cast<unsigned>(date.month()));
  out.day = static_cast<int>(static_cast<unsigned>(date.day()));
  out.hour = static_cast<int>(clock.hours().count());
  out.minute = static_cast<int>(clock.minutes().count());
  out.second = static_cast<int>(clock.seconds().count());
  out.millisecond = static_cast<int>(clock.subseconds().count());
  out.dayOfWeek = static_cast<int>(weekday{days}.c_encoding());
  out.utcOffsetMinutes = static_cast<int>(offset.count());
  return out;
}

// The offset is looked up for the given instant, since daylight saving can change it over the
// year; tm_gmtoff is in seconds east of UTC.
std::chrono::minutes MachineOffset(WallClock::TimePoint instant) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
  std::tm local{};
  localtime_r(&seconds, &local);
  return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace

WallClock::TimePoint WallClock::Now() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // At most one of the two parts is in effect: with a fixed instant the offset is zero.
  return state.fixed.value_or(std::chrono::system_clock::now()) + state.offset;
}

LocalDateTime WallClock::Local() { return Local(Now()); }

LocalDateTime WallClock::Local(TimePoint instant) {
  std::optional<std::chrono::minutes> zone;
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    zone = state.zone;
  }
  return Break(instant, zone.value_or(MachineOffset(instant)));
}

LocalDateTime WallClock::Utc() { return Break(Now(), std::chrono::minutes{0}); }

void WallClock::SetFixed(TimePoint instant) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fixed = instant;
  state.offset = {};
}

void WallClock::SetOffset(std::chrono::system_clock::duration offset) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fixed.reset();
  state.offset = offset;
}

void WallClock::SetZoneOffset(std::optional<std::chrono::minutes> offset) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.zone = offset;
}

void WallClock::Reset() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fixed.reset();
  state.offset = {};
  state.zone.reset();
}

}  // namespace engine
