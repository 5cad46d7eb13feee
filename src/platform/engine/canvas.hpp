#pragma once

#include <string>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

// The root of a piece of interface: the graphics below it draw into it. A root canvas (one with
// no canvas above it) fills the screen and makes one draw list; a canvas below another one only
// lays out and draws as part of its parent's list.
class Canvas : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // For a camera canvas: the object name of the camera that draws it.
  std::string worldCamera;
  // Root canvases of the same mode draw in ascending order; later in the hierarchy on ties.
  int sortingOrder = 0;

  // Canvas units to screen pixels: the canvas scaler's, when the object has an enabled one, or
  // the canvas's own (1 unless set).
  float scaleFactor() const noexcept { return scaleFactor_; }
  void set_scaleFactor(float value) noexcept { scaleFactor_ = value; }
  float ScaleFactorFor(Vector2Int screenSize) const;

  // True when no enabled canvas is above this one.
  bool isRootCanvas() const;

 private:
  float scaleFactor_ = 1.0F;
};

// Scales its canvas with the screen: the factor that maps the reference resolution onto the
// screen's width (match 0) or height (match 1), or a blend of the two in logarithmic space.
class CanvasScaler : public Behaviour {
 public:
  Vector2 referenceResolution{800.0F, 600.0F};
  float matchWidthOrHeight = 0.0F;

  float ScaleFactorFor(Vector2Int screenSize) const;
};

// Lets the pointer hit the graphics of the root canvas on its object. A root canvas without
// one takes the pointer too (the host's scenes and templates do not all carry one); switching
// it off stops every hit on its canvas, as scripts do while a window animates.
class GraphicRaycaster : public Behaviour {
 public:
  // False when the canvas has a raycaster and none of them is enabled.
  static bool CanvasTakesPointer(const Canvas& canvas);
};

// Applies to everything below its object: the alpha multiplies theirs (groups above multiply in
// too), and with blocksRaycasts off none of them is hit by the pointer.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0F;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the alpha and the other flags of groups above at this one.
  bool ignoreParentGroups = false;

  // False when an enabled group on the element's object or above it has interactable off
  // (groups above one that ignores its parents do not count): the element then takes no input.
  static bool GroupsAllowInteraction(const Component& element);
};

}  // namespace engine
