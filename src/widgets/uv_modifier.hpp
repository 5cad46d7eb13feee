#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/object.hpp"

// Tells an image's shader where its sprite lies in the texture: "_UVRect" the sprite's outer UV
// rectangle (min u, min v, max u, max v), "_UVScale" its texture rectangle over its rectangle
// (x, y, 0, 0). The image's own material is changed; an image without one is given one.
class UVModifier : public engine::Behaviour {
 public:
  // The image of this object when left empty.
  engine::WeakRef<engine::Image> img;

  void Awake() override;
  // Skipped without an image or without a sprite on it.
  void Modify();
};
