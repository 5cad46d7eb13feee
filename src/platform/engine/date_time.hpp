#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A length of time in ticks of 100 ns, as the scripts' base library counts it.
struct TimeSpan {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;

  std::int64_t ticks = 0;

  // Throws std::out_of_range when the value (not a number included) does not fit in ticks.
  static TimeSpan FromSeconds(double seconds);
  double TotalSeconds() const noexcept {
    return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
  }
  friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// A point of the proleptic Gregorian calendar from 0001-01-01 to 9999-12-31, in ticks since
// its start, either in universal time or in the device's local time.
class DateTime {
 public:
  static constexpr std::int64_t kMaxTicks =
      3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  DateTime() = default;
  // Throws std::out_of_range for a field outside its range (a day the month does not have).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, bool utc = false);
  // Throws std::out_of_range for ticks outside 0..kMaxTicks.
  static DateTime FromTicks(std::int64_t ticks, bool utc);

  // Throw std::out_of_range for a year outside 1..9999 or a month outside 1..12.
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  static DateTime UtcNow();
  // Universal time moved by the local offset of the machine's time zone.
  static DateTime Now();
  static DateTime Today();
  // Seconds of the local time zone east of universal time, now.
  static std::int64_t LocalOffsetSeconds();

  std::int64_t ticks() const noexcept { return ticks_; }
  bool utc() const noexcept { return utc_; }
  int year() const noexcept;
  int month() const noexcept;
  int day() const noexcept;
  int hour() const noexcept;
  int minute() const noexcept;
  int second() const noexcept;
  int millisecond() const noexcept;
  // 0 for Sunday to 6 for Saturday.
  int dayOfWeek() const noexcept;
  int dayOfYear() const noexcept;
  DateTime date() const noexcept;

  // Throws std::out_of_range when the result leaves the calendar's range.
  DateTime Add(TimeSpan span) const;
  DateTime AddMonths(int months) const;
  TimeSpan Subtract(const DateTime& other) const noexcept { return {ticks_ - other.ticks_}; }
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // Custom format specifiers: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt, text in
  // single or double quotes and a character after '\' as they stand, anything else as it
  // stands. Throws std::invalid_argument for a format longer than kMaxFormat.
  static constexpr std::size_t kMaxFormat = 256;
  std::string ToString(std::string_view format = "yyyy-MM-dd HH:mm:ss") const;

  friend bool operator==(const DateTime&, const DateTime&) = default;

 private:
  DateTime(std::int64_t ticks, bool utc) : ticks_(ticks), utc_(utc) {}
  std::int64_t ticks_ = 0;
  bool utc_ = false;
};

}  // namespace engine
