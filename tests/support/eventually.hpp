#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// Polls `condition` every millisecond until it holds; false when it still fails after the guard.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds guard = std::chrono::seconds(5));

}  // namespace testing_support
