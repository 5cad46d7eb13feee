#pragma once

#include <functional>

#include "platform/engine/behaviour.hpp"

// Tells a script that an object goes: OnRemove is invoked once, when the component is
// destroyed, and dropped then.
class LuaBindingCycle : public engine::Behaviour {
 public:
  std::function<void()> OnRemove;

  void OnDestroy() override;
};
