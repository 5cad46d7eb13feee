#pragma once

#include <functional>

#include "platform/engine/behaviour.hpp"

// Lets a script draw a debug interface: the registered action runs each time the engine draws
// its immediate-mode interface.
class LuaUnitTest : public engine::Behaviour {
 public:
  // Keeps one action, in place of the one before.
  void Register(std::function<void()> action) { action_ = std::move(action); }

  void OnGUI() override;
  void OnDestroy() override;

 private:
  std::function<void()> action_;
};
