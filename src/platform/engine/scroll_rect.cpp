#include "platform/engine/scroll_rect.hpp"

#include <cmath>

#include "platform/engine/time.hpp"

namespace engine {

void ScrollRect::OnBeginDrag(const PointerEventData& /*eventData*/) {
  dragging_ = true;
  velocity_ = {};
  pending_ = {};
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
  RectTransform* moved = content.Get();
  if (!dragging_ || moved == nullptr) return;
  const Vector2 step{horizontal ? eventData.delta.x : 0.0F, vertical ? eventData.delta.y : 0.0F};
  if (!std::isfinite(step.x) || !std::isfinite(step.y)) return;
  moved->anchoredPosition.x += step.x;
  moved->anchoredPosition.y += step.y;
  pending_.x += step.x;
  pending_.y += step.y;
}

void ScrollRect::OnEndDrag(const PointerEventData& /*eventData*/) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  const auto dt = static_cast<float>(Time::unscaledDeltaTime());
  if (!(dt > 0)) return;
  RectTransform* moved = content.Get();
  if (dragging_) {
    // The velocity follows the drag, smoothed over a few frames as a finger jitters.
    velocity_.x += (pending_.x / dt - velocity_.x) * 0.5F;
    velocity_.y += (pending_.y / dt - velocity_.y) * 0.5F;
    pending_ = {};
    return;
  }
  if (!inertia || moved == nullptr) {
    velocity_ = {};
    return;
  }
  const float keep = std::pow(decelerationRate, dt);
  velocity_.x *= keep;
  velocity_.y *= keep;
  if (std::abs(velocity_.x) < 1.0F) velocity_.x = 0;
  if (std::abs(velocity_.y) < 1.0F) velocity_.y = 0;
  moved->anchoredPosition.x += velocity_.x * dt;
  moved->anchoredPosition.y += velocity_.y * dt;
}

}  // namespace engine
