#pragma once

#include "platform/engine/ui_behaviour.hpp"

namespace engine {

class Canvas;

// An interface element that draws: it asks for a layout and a graphic rebuild when it is
// enabled and whenever something it shows changes.
class Graphic : public UIBehaviour {
 public:
  // The nearest canvas on this object or above it, or null.
  Canvas* canvas() const;

  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetAllDirty();

  void OnEnable() override;
};

}  // namespace engine
