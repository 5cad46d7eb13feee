#pragma once

#include <optional>

#include "platform/engine/sprite.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

class RectTransform;
class Transform;

// Maps an element's own units to screen pixels: a scale and then an offset. Interface elements
// never rotate, so this is all the mapping there is.
struct ScreenPlacement {
  Vector2 scale{1.0F, 1.0F};
  Vector2 offset;

  Vector2 Map(Vector2 point) const noexcept {
    return {point.x * scale.x + offset.x, point.y * scale.y + offset.y};
  }
  // A rectangle with non-negative size whichever way the scale points.
  Rect Map(const Rect& rect) const noexcept;
};

// An element's rectangle in its own units (measured from its pivot) and where it lands.
struct LaidOutRect {
  Rect rect;
  ScreenPlacement toScreen;
};

// A root canvas on a screen: its rectangle is the screen in canvas units, pivot at its centre.
LaidOutRect LayOutRootCanvas(Vector2Int screenSize, float scaleFactor);
// A child inside its parent. `localScale` scales the child about its pivot; a child with no
// `placement` fills its parent exactly (its scale too is the parent's).
LaidOutRect LayOutChild(const LaidOutRect& parent, const RectTransform* placement,
                        Vector2 localScale);

// Coordinates beyond this many pixels from the screen, or not finite, come from broken input:
// what lands there is not drawn.
inline constexpr float kMaxScreenCoordinate = 1.0e6F;
bool IsSaneScreenRect(const Rect& rect) noexcept;

std::optional<Rect> Intersect(const Rect& a, const Rect& b) noexcept;
bool Contains(const Rect& rect, Vector2 point) noexcept;

// Where an element lands on a screen of this size, found by laying out every object from the
// root canvas above it (or, with no canvas above, from its topmost ancestor as if that were
// one) down to it.
LaidOutRect LayOutInHierarchy(const Transform& element, Vector2Int screenSize);

}  // namespace engine
