#pragma once

#include <string>
#include <string_view>

// Where analytics rows go: a base address (scheme and host, a build setting) followed by the
// fixed path. The command line (`--analytics-base`) and the environment
// (PILEWISE_ANALYTICS_BASE) can point it at another backend, such as a local one. Process-wide,
// main thread only.
class AnalyticsEndpoint {
 public:
  AnalyticsEndpoint() = delete;

  static constexpr std::string_view kPath = "bqdata-bquploadPilewise";

  // The base address, ending in "/".
  static const std::string& Base();
  // Base() + kPath.
  static std::string Url();

  // Throws std::invalid_argument unless `base` is an http:// or https:// address; a missing
  // final "/" is added.
  static void OverrideBase(std::string_view base);
  // Applies PILEWISE_ANALYTICS_BASE when set and not empty; throws std::invalid_argument naming
  // the variable when it is not an address.
  static void ApplyEnvironment();
  // Back to the build setting.
  static void ResetToDefault();
};
