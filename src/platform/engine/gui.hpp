#pragma once

#include <string>

#include "platform/engine/sprite.hpp"

namespace engine {

// Immediate-mode controls that behaviours draw from OnGUI. The host is headless and shows
// nothing; what a tap on a button would be is a press by its text (from a test or a tool), which
// the next Button of that text drawn in a rendered frame answers with true. Main thread only.
class GUI {
 public:
  static constexpr std::size_t kMaxPendingPresses = 64;

  // True once for each press of a button with this text; `position` is where a screen would
  // show it.
  static bool Button(Rect position, const std::string& text);
  // Presses the button of this text. Presses past kMaxPendingPresses that no button took yet are
  // dropped.
  static void Press(std::string text);
  // Drops the presses no button took.
  static void ClearPresses() noexcept;
};

}  // namespace engine
