#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

// A scroll view: drags move its content along the axes it allows, and after the drag the
// content glides on with the drag's velocity, slowing by decelerationRate each second. The
// content is placed by its anchored position; the visible area is the viewport's rectangle (the
// view's own when there is no viewport).
//
// How content may leave the visible area: Unrestricted, freely; Elastic, a drag past an edge
// moves it less the further it goes, and once let go it springs back in about `elasticity`
// seconds; Clamped, never. Content smaller than the view counts as the view's size, kept to
// the side of its pivot.
class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  WeakRef<RectTransform> content;
  WeakRef<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1F;
  bool inertia = true;
  // The share of the velocity kept after one second.
  float decelerationRate = 0.135F;

  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;
  void LateUpdate() override;

  Vector2 velocity() const noexcept { return velocity_; }
  bool dragging() const noexcept { return dragging_; }

  // Where the content is scrolled to along each axis: 0 shows its left (bottom) edge, 1 its
  // right (top) edge. Content no larger than the view reads 0 or 1 by the side it is on. Setting
  // moves the content there and stops its gliding; a value that is not a finite number is
  // ignored.
  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float value);

 private:
  // The view's and the content's rectangles in screen pixels, and the content parent's scale
  // from its units to pixels.
  struct Bounds {
    Rect view;
    Rect content;
    Vector2 unitsToPixels{1.0F, 1.0F};
  };
  bool MeasureBounds(Bounds& bounds) const;
  // How far (in pixels) the content, moved by `delta` pixels, must go to be back inside.
  Vector2 CalculateOffset(const Bounds& bounds, Vector2 delta) const;
  float NormalizedAlong(int axis) const;
  void SetNormalizedAlong(int axis, float value);

  Vector2 velocity_;
  Vector2 pending_;       // moved by drags since the last frame, in content units
  Vector2 dragPosition_;  // where the drags so far would put the content, unrestricted
  bool dragging_ = false;
};

}  // namespace engine
