/*
 * Keeps pending presses in one list shared by the whole program, as button texts. Press appends,
 * and Button takes out only the first match, so two presses of one text answer two draws.
 */
#include "platform/engine/gui.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::vector<std::string>& Pending() {
  static std::vector<std::string> presses;
  return presses;
}

}  // namespace

bool GUI::Button(Rect /*position*/, const std::string& text) {
  auto& presses = Pending();
  const auto found = std::find(presses.begin(), presses.end(), text);
  if (found == presses.end()) return false;
  presses.erase(found);
  return true;
}

void GUI::Press(std::string text) {
  auto& presses = Pending();
  if (presses.size() < kMaxPendingPresses) presses.push_back(std::move(text));
}

void GUI::ClearPresses() noexcept { Pending().clear(); }

}  // namespace engine
