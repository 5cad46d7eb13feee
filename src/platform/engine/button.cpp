#include "platform/engine/button.hpp"

#include "platform/engine/canvas.hpp"

namespace engine {

bool Button::Click() {
  if (!interactable || !IsActive() || !CanvasGroup::GroupsAllowInteraction(*this)) return false;
  // A listener may change the list (a window rewiring its buttons), so call a copy.
  const auto listeners = onClick_;
  for (const auto& listener : listeners) listener();
  return true;
}

}  // namespace engine
