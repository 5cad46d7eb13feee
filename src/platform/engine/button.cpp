#include "platform/engine/button.hpp"

namespace engine {

bool Button::Click() {
  if (!interactable || !IsActive()) return false;
  // A listener may change the list (a window rewiring its buttons), so call a copy.
  const auto listeners = onClick_;
  for (const auto& listener : listeners) listener();
  return true;
}

}  // namespace engine
