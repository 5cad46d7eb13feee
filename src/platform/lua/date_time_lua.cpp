#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/engine/date_time.hpp"
#include "platform/lua/base_library_types.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

using engine::DateTime;
using engine::TimeSpan;

constexpr std::int64_t kSecond = TimeSpan::kTicksPerSecond;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

std::int64_t Checked(bool overflowed, std::int64_t value) {
  if (overflowed) throw std::out_of_range("the time span is out of range");
  return value;
}
TimeSpan Plus(TimeSpan a, TimeSpan b) {
  std::int64_t sum = 0;
  const bool overflowed = __builtin_add_overflow(a.ticks, b.ticks, &sum);
  return {Checked(overflowed, sum)};
}
TimeSpan Minus(TimeSpan a, TimeSpan b) {
  std::int64_t difference = 0;
  const bool overflowed = __builtin_sub_overflow(a.ticks, b.ticks, &difference);
  return {Checked(overflowed, difference)};
}
TimeSpan Negated(TimeSpan a) { return Minus(TimeSpan{}, a); }
bool Before(TimeSpan a, TimeSpan b) { return a.ticks < b.ticks; }
bool NotAfter(TimeSpan a, TimeSpan b) { return a.ticks <= b.ticks; }
// Whole units that fit: days, hours, minutes and seconds, the larger ones checked.
TimeSpan Of(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  std::int64_t total = 0;
  bool overflowed = __builtin_mul_overflow(days, kDay, &total);
  for (auto [count, unit] : {std::pair{hours, kHour}, {minutes, kMinute}, {seconds, kSecond}}) {
    std::int64_t part = 0;
    overflowed = overflowed || __builtin_mul_overflow(count, unit, &part) ||
                 __builtin_add_overflow(total, part, &total);
  }
  return {Checked(overflowed, total)};
}

TimeSpan Subtract(const DateTime& a, const DateTime& b) { return a.Subtract(b); }
bool Earlier(const DateTime& a, const DateTime& b) { return a.ticks() < b.ticks(); }
bool NotLater(const DateTime& a, const DateTime& b) { return a.ticks() <= b.ticks(); }

}  // namespace

void RegisterTimeSpan(Registry& registry) {
  ClassBinding<TimeSpan>(registry, "System.TimeSpan")
      .Constructor<>()
      .Factory([](std::int64_t ticks) { return TimeSpan{ticks}; })
      .Factory([](std::int64_t h, std::int64_t m, std::int64_t s) { return Of(0, h, m, s); })
      .Factory(&Of)
      .Equality()
      .Operator<&Plus>("__add")
      .Operator<&Minus>("__sub")
      .Operator<&Negated>("__unm")
      .Operator<&Before>("__lt")
      .Operator<&NotAfter>("__le")
      .Property("Ticks", [](const TimeSpan& t) { return t.ticks; })
      .Property("Days", [](const TimeSpan& t) { return static_cast<int>(t.ticks / kDay); })
      .Property("Hours", [](const TimeSpan& t) { return static_cast<int>(t.ticks / kHour % 24); })
      .Property("Minutes",
                [](const TimeSpan& t) { return static_cast<int>(t.ticks / kMinute % 60); })
      .Property("Seconds",
                [](const TimeSpan& t) { return static_cast<int>(t.ticks / kSecond % 60); })
      .Property("Milliseconds",
                [](const TimeSpan& t) { return static_cast<int>(t.ticks / 10'000 % 1000); })
      .Property("TotalDays", [](const TimeSpan& t) { return t.TotalSeconds() / 86'400; })
      .Property("TotalHours", [](const TimeSpan& t) { return t.TotalSeconds() / 3'600; })
      .Property("TotalMinutes", [](const TimeSpan& t) { return t.TotalSeconds() / 60; })
      .Property("TotalSeconds", &TimeSpan::TotalSeconds)
      .Property("TotalMilliseconds", [](const TimeSpan& t) { return t.TotalSeconds() * 1000; })
      .StaticProperty("Zero", [] { return TimeSpan{}; })
      .StaticMethod("FromMilliseconds", [](double ms) { return TimeSpan::FromSeconds(ms / 1000); })
      .StaticMethod("FromSeconds", &TimeSpan::FromSeconds)
      .StaticMethod("FromMinutes", [](double m) { return TimeSpan::FromSeconds(m * 60); })
      .StaticMethod("FromHours", [](double h) { return TimeSpan::FromSeconds(h * 3'600); })
      .StaticMethod("FromDays", [](double d) { return TimeSpan::FromSeconds(d * 86'400); });
}

// Now and Today are in the local time of the machine the host runs on.
void RegisterDateTime(Registry& registry) {
  ClassBinding<DateTime>(registry, "System.DateTime")
      .Constructor<>()
      .Factory([](std::int64_t ticks) { return DateTime::FromTicks(ticks, false); })
      .Factory([](int y, int m, int d) { return DateTime(y, m, d); })
      .Factory(
          [](int y, int m, int d, int h, int mi, int s) { return DateTime(y, m, d, h, mi, s); })
      .Factory([](int y, int m, int d, int h, int mi, int s, int ms) {
        return DateTime(y, m, d, h, mi, s, ms);
      })
      .Equality()
      .Operator<&Subtract>("__sub")
      .Operator<&Earlier>("__lt")
      .Operator<&NotLater>("__le")
      .StaticProperty("Now", &DateTime::Now)
      .StaticProperty("UtcNow", &DateTime::UtcNow)
      .StaticProperty("Today", &DateTime::Today)
      .StaticProperty("MinValue", [] { return DateTime{}; })
      .StaticProperty("MaxValue", [] { return DateTime::FromTicks(DateTime::kMaxTicks, false); })
      .StaticMethod("IsLeapYear", &DateTime::IsLeapYear)
      .StaticMethod("DaysInMonth", &DateTime::DaysInMonth)
      .Property("Ticks", &DateTime::ticks)
      .Property("Year", &DateTime::year)
      .Property("Month", &DateTime::month)
      .Property("Day", &DateTime::day)
      .Property("Hour", &DateTime::hour)
      .Property("Minute", &DateTime::minute)
      .Property("Second", &DateTime::second)
      .Property("Millisecond", &DateTime::millisecond)
      .Property("DayOfWeek", &DateTime::dayOfWeek)
      .Property("DayOfYear", &DateTime::dayOfYear)
      .Property("Date", &DateTime::date)
      .Method("Add", &DateTime::Add)
      .Method("AddTicks", [](const DateTime& t, std::int64_t ticks) { return t.Add({ticks}); })
      .Method("AddMilliseconds",
              [](const DateTime& t, double ms) { return t.Add(TimeSpan::FromSeconds(ms / 1000)); })
      .Method("AddSeconds",
              [](const DateTime& t, double s) { return t.Add(TimeSpan::FromSeconds(s)); })
      .Method("AddMinutes",
              [](const DateTime& t, double m) { return t.Add(TimeSpan::FromSeconds(m * 60)); })
      .Method("AddHours",
              [](const DateTime& t, double h) { return t.Add(TimeSpan::FromSeconds(h * 3'600)); })
      .Method("AddDays",
              [](const DateTime& t, double d) { return t.Add(TimeSpan::FromSeconds(d * 86'400)); })
      .Method("AddMonths", &DateTime::AddMonths)
      .Method("AddYears",
              [](const DateTime& t, int years) {
                if (years < -10000 || years > 10000)
                  throw std::out_of_range("the years are out of range");
                return t.AddMonths(years * 12);
              })
      .Method("Subtract", &Subtract)
      .Method("ToUniversalTime", &DateTime::ToUniversalTime)
      .Method("ToLocalTime", &DateTime::ToLocalTime)
      .Method("ToString", [](const DateTime& t) { return t.ToString(); })
      .Method("ToString",
              [](const DateTime& t, std::string_view format) { return t.ToString(format); });
}

// The machine's time zone as it stands now (no daylight-saving rules), and universal time.
void RegisterTimeZoneInfo(Registry& registry) {
  ClassBinding<TimeZoneInfo>(registry, "System.TimeZoneInfo")
      .StaticProperty("Local",
                      [] {
                        return TimeZoneInfo{"Local", DateTime::LocalOffsetSeconds()};
                      })
      .StaticProperty("Utc",
                      [] {
                        return TimeZoneInfo{"UTC", 0};
                      })
      .ReadOnlyField("Id", &TimeZoneInfo::id)
      .Property("BaseUtcOffset",
                [](const TimeZoneInfo& zone) { return TimeSpan{zone.offsetSeconds * kSecond}; })
      .Method("GetUtcOffset", [](const TimeZoneInfo& zone, const DateTime& /*when*/) {
        return TimeSpan{zone.offsetSeconds * kSecond};
      });
}

}  // namespace lua
