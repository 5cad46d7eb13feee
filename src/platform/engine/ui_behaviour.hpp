#pragma once

#include "platform/engine/behaviour.hpp"

namespace engine {

// The base of interface elements: behaviours that take part in the interface's event routing
// and rebuilds.
class UIBehaviour : public Behaviour {
 public:
  // True while the element is enabled on an object active in the hierarchy.
  bool IsActive() const noexcept { return isActiveAndEnabled(); }
};

}  // namespace engine
