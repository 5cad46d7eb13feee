#pragma once

#include <cstdint>
#include <string>

namespace lua {

// The base library's helpers scripts reach under System: their classes (SystemConvert,
// SystemString) and the values they hand out, copies of what the device profile and the
// machine's clock say at the time.
struct SystemConvert {};
struct SystemString {};
struct CultureInfo {
  std::string name;  // "en-US"; "" for the invariant culture
};
struct RegionInfo {
  std::string name;  // "US"
};
struct TimeZoneInfo {
  std::string id;
  std::int64_t offsetSeconds = 0;  // east of universal time
};

}  // namespace lua
