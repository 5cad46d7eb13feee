#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/object.hpp"

namespace engine {
class Text;
}

// The one-line text of the game scene's boot screen, in German on a "de-DE" device.
class GameLogin : public engine::Behaviour {
 public:
  engine::WeakRef<engine::Text> loginText;

  void Start() override;
};
