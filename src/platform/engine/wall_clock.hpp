#pragma once

#include <chrono>
#include <optional>

namespace engine {

// A broken-down local date and time.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;         // 0 = Sunday
  int utcOffsetMinutes = 0;  // local time minus UTC
};

// The date and time of day the host sees. By default the system clock and the machine's time
// zone; tests pin it to a fixed instant or shift it, and may pin the zone. Process-wide, since
// the date is process-wide on a phone too. Safe from any thread.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();
  static LocalDateTime Local();
  static LocalDateTime Local(TimePoint instant);
  static LocalDateTime Utc();

  static void SetFixed(TimePoint instant);
  static void SetOffset(std::chrono::system_clock::duration offset);
  // Local times use this offset from UTC instead of the machine's zone; nullopt for the machine's.
  static void SetZoneOffset(std::optional<std::chrono::minutes> offset);
  // Back to the system clock and the machine's zone.
  static void Reset();
};

}  // namespace engine
