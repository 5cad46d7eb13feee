#pragma once

#include "platform/engine/behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

// A scroll view: drags move its content along the axes it allows, and after the drag the
// content glides on with the drag's velocity, slowing by decelerationRate each second. The
// content is placed by its anchored position.
class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  WeakRef<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  // The share of the velocity kept after one second.
  float decelerationRate = 0.135F;

  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;
  void LateUpdate() override;

  Vector2 velocity() const noexcept { return velocity_; }
  bool dragging() const noexcept { return dragging_; }

 private:
  Vector2 velocity_;
  Vector2 pending_;  // moved by drags since the last frame
  bool dragging_ = false;
};

}  // namespace engine
