#pragma once

#include "platform/engine/behaviour.hpp"

// Starts the script host once the "Game" scene is up: calls XLuaManager::Init before the first
// frame's Update. The SDK start-up component takes over this call when it arrives.
class HostStarter : public engine::Behaviour {
 protected:
  void Start() override;
};
