#pragma once

#include <utility>

namespace effects {

// The device profile's screen, each side clamped to what a render texture may have (a screen
// of 0 × 0 counts as 1 × 1).
std::pair<int, int> ScreenSize();

}  // namespace effects
