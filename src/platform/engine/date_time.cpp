/*
 * Represents a date as one count of ticks since 0001-01-01 plus a flag for universal or local
 * time. Construction checks the fields and folds them into ticks; the accessors divide the ticks
 * back, with the year, month and day going through a day count based on 1970 and shifted by
 * kFirstDay. Arithmetic works on ticks and checks the range before making a result. Conversions
 * between local and universal time add or subtract the machine's present offset and change the
 * flag. ToString reads its pattern run by run and takes the values from the accessors.
 */
#include "platform/engine/date_time.hpp"

#include <fmt/format.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerDay = 86'400 * TimeSpan::kTicksPerSecond;
// The 719,162 days from 0001-01-01 to 1970-01-01, in ticks.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Days from 1970-01-01 of a civil date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day falls at the very end. The lengths of the earlier months then never depend on the
  // year.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days. For 1970-01-01 the era is 4, the year in it 369 and the day
  // 306, which add up to 719468 and give 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing, so the last day of a leap year does not spill into
  // the next: day 1460 becomes 1459 / 365 = 3, still the fourth year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, whose year is raised by one
  // below.
  const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// -719162, the shift between days since 1970 and days since the calendar's start.
const std::int64_t kFirstDay = DaysFromCivil(1, 1, 1);

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// The month must be 1 to 12, since it indexes the table; callers check it first.
int MonthDays(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

void Check(bool inRange, const char* what) {
  if (!inRange) throw std::out_of_range(std::string(what) + " is out of range");
}

std::int64_t CheckedTicks(std::int64_t ticks) {
  Check(ticks >= 0 && ticks <= DateTime::kMaxTicks, "the date");
  return ticks;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
  const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
  // 2^63 itself does not fit; every double below it that passes does.
  Check(ticks > -9.2233720368547758e18 && ticks < 9.2233720368547758e18, "the time span");
  // Converting an out-of-range double to an integer is undefined, so the check has to come before
  // this cast.
  return {static_cast<std::int64_t>(ticks)};
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   bool utc)
    : utc_(utc) {
  Check(year >= 1 && year <= 9999, "the year");
  Check(month >= 1 && month <= 12, "the month");
  // Comes after the year and month checks because MonthDays relies on both.
  Check(day >= 1 && day <= MonthDays(year, month), "the day");
  Check(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60,
        "the time of day");
  Check(millisecond >= 0 && millisecond < 1000, "the millisecond");
  const std::int64_t days = DaysFromCivil(year, month, day) - kFirstDay;
  ticks_ = days * kTicksPerDay +
           ((hour * 60LL + minute) * 60 + second) * TimeSpan::kTicksPerSecond +
           millisecond * kTicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) {
  Check(year >= 1 && year <= 9999, "the year");
  return IsLeap(year);
}

int DateTime::DaysInMonth(int year, int month) {
  Check(year >= 1 && year <= 9999, "the year");
  Check(month >= 1 && month <= 12, "the month");
  return MonthDays(year, month);
}

DateTime DateTime::FromTicks(std::int64_t ticks, bool utc) { return {CheckedTicks(ticks), utc}; }

DateTime DateTime::UtcNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // The clock's own tick length depends on the platform, so it is converted to 100 ns units before
  // the epoch is added.
  const auto hundreds =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
          since);
  return {kUnixEpochTicks + hundreds.count(), true};
}

std::int64_t DateTime::LocalOffsetSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  // Positive east of universal time and including any daylight saving in force now. If the local
  // time cannot be had, the offset counts as 0.
  return local.tm_gmtoff;
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().date(); }

int DateTime::year() const noexcept {
  return CivilFromDays(ticks_ / kTicksPerDay + kFirstDay).year;
}
int DateTime::month() const noexcept {
  return CivilFromDays(ticks_ / kTicksPerDay + kFirstDay).month;
}
int DateTime::day() const noexcept { return CivilFromDays(ticks_ / kTicksPerDay + kFirstDay).day; }
int DateTime::hour() const noexcept {
  // Ticks are never negative, so division rounds down to the start of the unit. The remainder
  // drops the whole days before the hours are counted.
  return static_cast<int>(ticks_ % kTicksPerDay / (3600 * TimeSpan::kTicksPerSecond));
}
int DateTime::minute() const noexcept {
  return static_cast<int>(ticks_ / (60 * TimeSpan::kTicksPerSecond) % 60);
}
int DateTime::second() const noexcept {
  return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60);
}
int DateTime::millisecond() const noexcept {
  return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
}
// 0001-01-01 was a Monday.
int DateTime::dayOfWeek() const noexcept {
  return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}
int DateTime::dayOfYear() const noexcept {
  const std::int64_t days = ticks_ / kTicksPerDay + kFirstDay;
  // Counts from 1 January of the same year, which is day 1.
  return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1) + 1);
}
DateTime DateTime::date() const noexcept { return {ticks_ - ticks_ % kTicksPerDay, utc_}; }

DateTime DateTime::Add(TimeSpan span) const {
  // Both sides are within range, so a difference from the limits cannot overflow.
  Check(span.ticks <= kMaxTicks - ticks_ && span.ticks >= -ticks_, "the date");
  return {ticks_ + span.ticks, utc_};
}

DateTime DateTime::AddMonths(int months) const {
  // Besides bounding the argument, this keeps the int sum below from overflowing.
  Check(months >= -120000 && months <= 120000, "the months");
  // Months counted from year 0: 2024-01-31 plus 1 gives 24289, so year 2024, month 2, and the day
  // is cut from 31 to 29. A negative total gives a year below 1 and is refused before the month is
  // used.
  const int total = year() * 12 + (month() - 1) + months;
  const int y = total / 12;
  const int m = total % 12 + 1;
  Check(y >= 1 && y <= 9999, "the date");
  const DateTime moved(y, m, std::min(day(), MonthDays(y, m)), 0, 0, 0, 0, utc_);
  // The time of day is added as ticks because the constructor takes whole milliseconds and would
  // lose the finer part.
  return {moved.ticks_ + ticks_ % kTicksPerDay, utc_};
}

DateTime DateTime::ToUniversalTime() const {
  // A universal value is returned as it is, so converting twice does not shift it twice. Near
  // either end of the calendar the shift below can throw through Add.
  if (utc_) return *this;
  DateTime moved = Add({-LocalOffsetSeconds() * TimeSpan::kTicksPerSecond});
  moved.utc_ = true;
  return moved;
}

DateTime DateTime::ToLocalTime() const {
  if (!utc_) return *this;
  DateTime moved = Add({LocalOffsetSeconds() * TimeSpan::kTicksPerSecond});
  moved.utc_ = false;
  return moved;
}

std::string DateTime::ToString(std::string_view format) const {
  if (format.size() > kMaxFormat) {
    throw std::invalid_argument("a date format of " + std::to_string(format.size()) +
                                " characters is longer than " + std::to_string(kMaxFormat));
  }
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const std::size_t end = format.find(c, i + 1);
      // A quote without its partner takes the rest of the format as text.
      const std::size_t stop = end == std::string_view::npos ? format.size() : end;
      out.append(format.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    if (c == '\\') {
      // A backslash at the very end writes nothing.
      if (i + 1 < format.size()) out.push_back(format[i + 1]);
      i += 2;
      continue;
    }
    // A run of one character is read as one specifier, its length giving the number of digits.
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    switch (c) {
      case 'y':
        // One or two letters write the year within its century, so 2005 is "5" with y and "05"
        // with yy; longer runs write the full year, padded with zeros to the run's length.
        out += n <= 2 ? fmt::format("{:0{}}", year() % 100, n) : fmt::format("{:0{}}", year(), n);
        break;
      case 'M':
        out += fmt::format("{:0{}}", month(), std::min(n, 2));
        // Runs longer than two still write the month as a number of at least two digits.
        break;
      case 'd':
        out += fmt::format("{:0{}}", day(), std::min(n, 2));
        break;
      case 'H':
        out += fmt::format("{:0{}}", hour(), std::min(n, 2));
        break;
      case 'h':
        // Maps 0 to 12 and 13 to 1 while 12 stays 12, as a 12-hour clock shows them.
        out += fmt::format("{:0{}}", (hour() + 11) % 12 + 1, std::min(n, 2));
        break;
      case 'm':
        out += fmt::format("{:0{}}", minute(), std::min(n, 2));
        break;
      case 's':
        out += fmt::format("{:0{}}", second(), std::min(n, 2));
        break;
      case 'f': {
        const int digits = std::min(n, 7);
        std::int64_t fraction = ticks_ % TimeSpan::kTicksPerSecond;
        // Drops the digits beyond those asked for without rounding, so a fraction of .9876543 is
        // "987" with fff and can never carry into the second. The padding keeps leading zeros,
        // .005 giving "005".
        for (int k = digits; k < 7; ++k) fraction /= 10;
        out += fmt::format("{:0{}}", fraction, digits);
        break;
      }
      case 't':
        out += hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

}  // namespace engine
