#pragma once

#include <map>
#include <string>
#include <string_view>

namespace effects {

// Settings come from content and scripts. A value that is not finite or outside what the
// effect supports is replaced (a fallback for not-finite, the nearest bound otherwise) and
// logged as a warning, once until the value changes, so an effect that runs every frame does
// not fill the log.
class CheckedSettings {
 public:
  explicit CheckedSettings(std::string owner) : owner_(std::move(owner)) {}

  float Float(std::string_view field, float value, float fallback, float low, float high);
  int Int(std::string_view field, long long value, int low, int high);

 private:
  void Report(std::string_view field, std::string message);

  std::string owner_;
  // The last message per field.
  std::map<std::string, std::string, std::less<>> reported_;
};

}  // namespace effects
