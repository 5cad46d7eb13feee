#pragma once

#include "platform/engine/behaviour.hpp"

// A debug aid for baking the static scenery: a "TEST" button at (0, 0), 300 x 300. A press
// from off bakes, and once the copy exists the main camera stops drawing the layer "Static"; a
// press from on returns to live drawing with "Static" drawn again. Headless, the button is
// pressed with engine::GUI::Press("TEST").
class TestCopyOpaqueColorReature : public engine::Behaviour {
 public:
  bool Bake = false;

  void Start() override;
  void OnGUI() override;
};
