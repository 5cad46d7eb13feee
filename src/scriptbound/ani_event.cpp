/*
 * Keeps script functions and their names in two parallel lists and runs the one an animation event
 * names.
 */
#include "scriptbound/ani_event.hpp"

#include <algorithm>

#include "platform/engine/log.hpp"

// Both pushes belong together: AniFunc finds a name's index and uses it for the action. A repeated
// name is added, not replaced, and the earlier entry keeps winning.
void AniEvent::RegisterFunction(lua::Function action, std::string name) {
  _actions.push_back(std::move(action));
  _names.push_back(std::move(name));
}

void AniEvent::AniFunc(const std::string& name) {
  const auto found = std::find(_names.begin(), _names.end(), name);
  if (found == _names.end()) return;
  // Copied: the function may register more, which moves the list.
  const lua::Function action = _actions[static_cast<std::size_t>(found - _names.begin())];
  if (!action.IsValid()) {
    engine::Log::Info("[AniEvent] no find function");
    return;
  }
  action.Call();
}

bool AniEvent::OnAnimationEvent(std::string_view functionName, const std::string& parameter) {
  if (functionName != "AniFunc") return false;
  AniFunc(parameter);
  return true;
}

void AniEvent::OnDestroy() {
  while (!_actions.empty()) _actions.pop_back();
  _names.clear();
  _actions.shrink_to_fit();
  _names.shrink_to_fit();
}
