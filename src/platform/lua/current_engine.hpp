#pragma once

#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"

namespace lua {

// The engine behind the script-facing statics that have no object to ask (GameObject.Find,
// Object.Destroy, Camera.main); a runtime without one (a tool's sandbox) refuses them.
inline engine::Engine& CurrentEngine(const char* member) {
  engine::Engine* current = engine::Engine::Current();
  if (current == nullptr) throw std::logic_error(std::string(member) + ": no engine is running");
  return *current;
}

}  // namespace lua
