#pragma once

#include "platform/engine/ui_behaviour.hpp"

namespace engine {

// Shows what lies below its object only where the graphic on its object draws (through the
// stencil, so any shape the graphic has). Masks nest: inside another mask, only where both
// draw. With showMaskGraphic off the shape is used but not shown.
class Mask : public UIBehaviour {
 public:
  // Stencil levels a canvas can hold; what lies below more masks than this is not drawn.
  static constexpr int kMaxDepth = 8;

  bool showMaskGraphic = true;
};

// Clips what lies below its object (and its object's own graphic) to its rect, in screen
// pixels; nested ones clip to where their rects overlap. Cheaper than a Mask: no stencil.
class RectMask2D : public UIBehaviour {};

}  // namespace engine
