#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/wall_clock.hpp"

// The text forms behind the settings values "Installdate" and "LoadingTimes": a local time as
// "yyyy-MM-dd HH:mm:ss", and "<time of the day's first load>,<the day's load count>". The
// settings store is outside input, so every reader here takes any text.
namespace loading_times {

std::string FormatTime(const engine::LocalDateTime& time);
// The time in exactly that form (every digit present, a real date and time of day), or none.
std::optional<engine::LocalDateTime> ParseTime(std::string_view text);

// The count after the first comma; 0 when there is none or it is not a 32-bit decimal number.
int Count(std::string_view stored);

// The value after one more load at `now`: a first load of the day restarts at `now` with 1, a
// later load on the same day of the month (month and year are not compared) keeps the stored
// time and adds one. None when the stored text is not in the form above (it is then left as
// it is), including a count that could not grow.
std::optional<std::string> AfterOneLoad(std::string_view stored, const engine::LocalDateTime& now);

}  // namespace loading_times
