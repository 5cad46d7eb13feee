#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/object.hpp"

// A shine sweep: each frame "_Float1" of the image's material follows _value, which the editor
// or an animation sets.
class SaoGuang : public engine::Behaviour {
 public:
  engine::WeakRef<engine::Image> image;
  float _value = 0;

  void Update() override;
};
