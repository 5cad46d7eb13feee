/*
 * Reads and writes the settings texts for the install time and the daily load count. AfterOneLoad
 * splits the stored text at the comma, checks the time with ParseTime and the count with Number,
 * and builds the new text; Count reads only the number. No state is kept, and unreadable text
 * comes back as an empty optional or 0.
 */
#include "analytics/loading_times.hpp"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>

namespace loading_times {
namespace {

// A 'd' stands for one digit; every other character must match as it is.
constexpr std::string_view kTimeForm = "dddd-dd-dd dd:dd:dd";

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "12x" is refused because parsing stops before the end, and a number too large for int because
  // from_chars reports an error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

struct Split {
  std::string_view time;
  std::optional<std::string_view> count;
};

Split SplitAtComma(std::string_view stored) {
  const auto comma = stored.find(',');
  if (comma == std::string_view::npos) return {stored, std::nullopt};
  std::string_view rest = stored.substr(comma + 1);
  // A second comma ends the count: "a,5,9" gives "a" and "5". The views point into the caller's
  // text.
  return {stored.substr(0, comma), rest.substr(0, rest.find(','))};
}

}  // namespace

std::string FormatTime(const engine::LocalDateTime& time) {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", time.year, time.month, time.day,
                     time.hour, time.minute, time.second);
}

std::optional<engine::LocalDateTime> ParseTime(std::string_view text) {
  if (text.size() != kTimeForm.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kTimeForm[i] == 'd' ? !digit : text[i] != kTimeForm[i]) return std::nullopt;
  }
  engine::LocalDateTime time;
  // The loop above has proved these positions to be digits, so Number cannot come back empty.
  time.year = *Number(text.substr(0, 4));
  time.month = *Number(text.substr(5, 2));
  time.day = *Number(text.substr(8, 2));
  time.hour = *Number(text.substr(11, 2));
  time.minute = *Number(text.substr(14, 2));
  time.second = *Number(text.substr(17, 2));
  const std::chrono::year_month_day date{std::chrono::year{time.year},
                                         std::chrono::month{static_cast<unsigned>(time.month)},
                                         std::chrono::day{static_cast<unsigned>(time.day)}};
  // ok() refuses dates such as 2023-02-29 but accepts year 0, hence the separate test.
  if (time.year < 1 || !date.ok() || time.hour > 23 || time.minute > 59 || time.second > 59) {
    return std::nullopt;
  }
  return time;
}

int Count(std::string_view stored) {
  const Split parts = SplitAtComma(stored);
  if (!parts.count) return 0;
  return Number(*parts.count).value_or(0);
}

std::optional<std::string> AfterOneLoad(std::string_view stored, const engine::LocalDateTime& now) {
  if (stored.empty()) return FormatTime(now) + ",1";
  const Split parts = SplitAtComma(stored);
  const auto first = ParseTime(parts.time);
  if (!first) return std::nullopt;
  // Tested before the count is read, so on another day even an unreadable count is replaced. With
  // "2024-05-03 08:00:00,4" stored, a load on the 3rd gives count 5 and one on the 4th starts
  // again at 1.
  if (first->day != now.day) return FormatTime(now) + ",1";
  const auto count = parts.count ? Number(*parts.count) : std::nullopt;
  if (!count || *count == std::numeric_limits<int>::max()) return std::nullopt;
  return fmt::format("{},{}", parts.time, *count + 1);
}

}  // namespace loading_times
