/*
 * Polls on the calling thread and tests the condition before the clock, so it runs at least once
 * even with a zero guard.
 */
#include "support/eventually.hpp"

#include <thread>

namespace testing_support {

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
  const auto until = std::chrono::steady_clock::now() + guard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testing_support
