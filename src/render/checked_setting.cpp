/*
 * Replaces unusable numbers and reports each replacement, remembering the last message per field
 * to suppress repeats.
 */
#include "render/checked_setting.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.hpp"

namespace effects {

float CheckedSettings::Float(std::string_view field, float value, float fallback, float low,
                             float high) {
  // This test must come first: NaN compares false with both bounds and would pass the range test.
  if (!std::isfinite(value)) {
    Report(field, fmt::format("{} {} is not a finite number; {} is used", field, value, fallback));
    return fallback;
  }
  if (value < low || value > high) {
    const float used = std::clamp(value, low, high);
    Report(field,
           fmt::format("{} {} is outside {} … {}; {} is used", field, value, low, high, used));
    return used;
  }
  return value;
}

int CheckedSettings::Int(std::string_view field, long long value, int low, int high) {
  if (value < low || value > high) {
    // Clamping before the cast keeps a value beyond int from wrapping: 3000000000 with high 256
    // gives 256.
    const auto used = static_cast<int>(std::clamp<long long>(value, low, high));
    Report(field,
           fmt::format("{} {} is outside {} … {}; {} is used", field, value, low, high, used));
    return used;
  }
  return static_cast<int>(value);
}

void CheckedSettings::Report(std::string_view field, std::string message) {
  // A valid value does not clear the entry: 300, 10, 300 with bounds 0 to 256 warns once.
  auto& last = reported_[std::string(field)];
  if (message == last) return;
  engine::Log::Warning(owner_ + ": " + message);
  last = std::move(message);
}

}  // namespace effects
