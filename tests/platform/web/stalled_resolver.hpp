#pragma once

#include <chrono>

namespace web_testing {

// This test binary's getaddrinfo: names ending in kStalledDomain are looked up by a resolver
// that does not answer (as a phone's resolver on a dead network), every other name by the C
// library's own. A stalled lookup ends when released, or fails by itself after 20 s so that
// no test process is left behind.
inline constexpr const char* kStalledDomain = ".stalled.test";

class StalledResolver {
 public:
  // Waits up to `guard` until some lookup is stalled; false when none came.
  static bool AwaitStalledLookup(std::chrono::milliseconds guard);
  // Some lookup is stalled at this moment.
  static bool Stalled();
  // Makes every stalled lookup fail now and waits (up to `guard`) until none is left.
  static bool Release(std::chrono::milliseconds guard);
};

}  // namespace web_testing
