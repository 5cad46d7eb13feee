#pragma once

#include <gtest/gtest.h>

namespace testing_support {

#ifdef PILEWISE_TSAN
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

// Why a test whose script stays in a loop of plain Lua cannot run in the ThreadSanitizer build:
// the system's Lua is not instrumented, and ThreadSanitizer holds a signal back until the thread
// next calls into the C library, which such a loop never does, so the watchdog's stop never
// lands and the test would wait for ever.
inline constexpr const char* kStuckLuaUnderThreadSanitizer =
    "a script stuck in plain Lua never takes the watchdog's signal under ThreadSanitizer";

}  // namespace testing_support

// Ends the test as skipped in the ThreadSanitizer build (a statement, at the top of a test).
#define SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER()                       \
  if (::testing_support::kUnderThreadSanitizer) {                     \
    GTEST_SKIP() << ::testing_support::kStuckLuaUnderThreadSanitizer; \
  }
