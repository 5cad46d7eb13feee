#pragma once

#include <functional>
#include <vector>

#include "platform/engine/ui_behaviour.hpp"

namespace engine {

// An interface button: a press calls its listeners in the order they were added, unless the
// button is not interactable (itself or through a canvas group above it) or not active.
class Button : public UIBehaviour {
 public:
  using Listener = std::function<void()>;

  void AddListener(Listener listener) { onClick_.push_back(std::move(listener)); }

  bool interactable = true;

  // What a tap does; false when the button ignored it.
  bool Click();

 private:
  std::vector<Listener> onClick_;
};

}  // namespace engine
