#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/vector3.hpp"

// Turns its object steadily about the object's own axes: `direction` × `speed` × 100 degrees a
// second (so the defaults spin it 100 degrees a second about z).
class Rotate : public engine::Behaviour {
 public:
  engine::Vector3 direction{0, 0, 1};
  float speed = 1;

  void Update() override;
};
