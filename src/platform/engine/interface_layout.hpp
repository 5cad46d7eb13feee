#pragma once

#include <optional>

#include "platform/engine/quaternion.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

class RectTransform;
class Transform;

// Maps an element's own units to screen pixels: a scale and then an offset, or, once the element
// or one above it is turned, a general linear map (what a turned element shows seen straight on
// the screen: a turn about x or y foreshortens it) and then the offset. Unturned elements keep to
// the scale alone, which is cheaper and rounds exactly as it always has.
struct ScreenPlacement {
  Vector2 scale{1.0F, 1.0F};
  Vector2 offset;
  bool turned = false;
  // When turned: where the element's unit x and unit y land, in pixels.
  Vector2 axisX{1.0F, 0.0F};
  Vector2 axisY{0.0F, 1.0F};

  Vector2 Map(Vector2 point) const noexcept {
    if (!turned) return {point.x * scale.x + offset.x, point.y * scale.y + offset.y};
    return {axisX.x * point.x + axisY.x * point.y + offset.x,
            axisX.y * point.x + axisY.y * point.y + offset.y};
  }
  // A rectangle with non-negative size whichever way the scale points; for a turned element the
  // screen rectangle around its corners.
  Rect Map(const Rect& rect) const noexcept;
  // The element's own point at a screen point; none when the element is seen edge-on.
  std::optional<Vector2> Unmap(Vector2 screen) const noexcept;
  // Pixels per unit along the element's own y: what text and outlines are sized by.
  float VerticalScale() const noexcept;
  bool IsFinite() const noexcept;
};

// An element's rectangle in its own units (measured from its pivot) and where it lands.
struct LaidOutRect {
  Rect rect;
  ScreenPlacement toScreen;
};

// A root canvas on a screen: its rectangle is the screen in canvas units, pivot at its centre.
LaidOutRect LayOutRootCanvas(Vector2Int screenSize, float scaleFactor);
// A child inside its parent. `localScale` scales and then `localRotation` turns the child about
// its pivot; a child with no `placement` fills its parent exactly (its scale and turn too are the
// parent's).
LaidOutRect LayOutChild(const LaidOutRect& parent, const RectTransform* placement,
                        Vector2 localScale, Quaternion localRotation = Quaternion::identity());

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
