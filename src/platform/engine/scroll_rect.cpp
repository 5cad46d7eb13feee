/*
 * Moves a content rectangle behind a view in answer to drags and, once they end, by gliding or
 * springing back. OnDrag places the content at once and adds the movement to pending_; LateUpdate
 * turns that sum into velocity_ while the drag lasts and spends the velocity afterwards.
 * MeasureBounds gives both rectangles in screen pixels and CalculateOffset the pixels needed to
 * get back inside. Anchored positions are in content units, so pixel results are divided by
 * unitsToPixels before they are applied.
 */
#include "platform/engine/scroll_rect.hpp"

#include <cmath>
#include <string>

#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/interface_layout.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/mathf.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/transform.hpp"

namespace engine {
namespace {

float& Along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Min(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float Size(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }
float Max(const Rect& r, int axis) { return Min(r, axis) + Size(r, axis); }

// A drag of `overStretching` pixels past the edge shows as less, the more so the further.
float RubberDelta(float overStretching, float viewSize) {
  // Written as a negation so that NaN is turned away along with zero and negative sizes.
  if (!(viewSize > 0)) return 0;
  // In a 200 pixel view a stretch of 100 gives (1 - 1 / 1.275) * 200, about 43 pixels. The result
  // nears the view's size but does not pass it, and keeps the sign of the stretch.
  return (1.0F - 1.0F / (std::fabs(overStretching) * 0.55F / viewSize + 1.0F)) * viewSize *
         Mathf::Sign(overStretching);
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

bool ScrollRect::MeasureBounds(Bounds& bounds) const {
  const RectTransform* moved = content.Get();
  if (moved == nullptr) return false;
  const Vector2Int screen{Device::Current().screenWidth, Device::Current().screenHeight};
  const Transform& viewNode = viewport.Get() != nullptr ? viewport.Get()->transform() : transform();
  const LaidOutRect view = LayOutInHierarchy(viewNode, screen);
  const LaidOutRect laid = LayOutInHierarchy(moved->transform(), screen);
  bounds.view = view.toScreen.Map(view.rect);
  bounds.content = laid.toScreen.Map(laid.rect);
  const Vector3 scale = moved->transform().localScale();
  // The content's scale to the screen includes its own local scale, which its anchored position
  // does not feel, so it is divided out: 3 on screen with a local scale of 1.5 gives 2 pixels per
  // unit. A zero scale gives 0, which callers take as an axis they cannot convert.
  bounds.unitsToPixels = {scale.x != 0 ? laid.toScreen.scale.x / scale.x : 0.0F,
                          scale.y != 0 ? laid.toScreen.scale.y / scale.y : 0.0F};
  // Content smaller than the view fills it, on the side its pivot says.
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = Size(bounds.view, axis) - Size(bounds.content, axis);
    if (excess <= 0) continue;
    const float pivot = Along(moved->pivot, axis);
    if (axis == 0) {
      // Growing about the pivot keeps the pivot point in place: with 100 pixels to fill and a
      // pivot of 0.5, the left edge moves out by 50 and the right edge by 50.
      bounds.content.x -= excess * pivot;
      bounds.content.width = bounds.view.width;
    } else {
      bounds.content.y -= excess * pivot;
      bounds.content.height = bounds.view.height;
    }
  }
  // The bounds are filled in even when this returns false, so callers must test the result before
  // using them.
  return IsSaneScreenRect(bounds.view) && IsSaneScreenRect(bounds.content);
}

Vector2 ScrollRect::CalculateOffset(const Bounds& bounds, Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // With a view from 0 to 100, content that would span 10 to 210 gives -10, and content that
    // would span -150 to 50 gives 50. MeasureBounds has made the content at least as large as the
    // view, so a gap can open at one edge only.
    const float low = Min(bounds.content, axis) + Along(delta, axis);
    const float high = Max(bounds.content, axis) + Along(delta, axis);
    if (low > Min(bounds.view, axis)) {
      Along(offset, axis) = Min(bounds.view, axis) - low;
    } else if (high < Max(bounds.view, axis)) {
      Along(offset, axis) = Max(bounds.view, axis) - high;
    }
  }
  return offset;
}

void ScrollRect::OnBeginDrag(const PointerEventData& /*eventData*/) {
  dragging_ = true;
  velocity_ = {};
  pending_ = {};
  // Starts from where the content is now, so catching it in mid-glide does not make it jump.
  if (const RectTransform* moved = content.Get()) dragPosition_ = moved->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
  RectTransform* moved = content.Get();
  Bounds bounds;
  if (!dragging_ || moved == nullptr || !Finite(eventData.delta) || !MeasureBounds(bounds)) {
    return;
  }
  Vector2 position = moved->anchoredPosition;
  for (int axis = 0; axis < 2; ++axis) {
    const float perUnit = Along(bounds.unitsToPixels, axis);
    if (!(axis == 0 ? horizontal : vertical) || perUnit == 0) continue;
    // The raw drag is summed apart from the limited position. Resistance is thus worked out afresh
    // from the whole stretch at each event instead of piling up, and the pointer must travel back
    // over the excess before the content leaves the edge.
    Along(dragPosition_, axis) += Along(eventData.delta, axis) / perUnit;
    Along(position, axis) = Along(dragPosition_, axis);
  }
  // The bounds were measured with the content at its present position, so the step is counted from
  // there, in pixels.
  const Vector2 step{(position.x - moved->anchoredPosition.x) * bounds.unitsToPixels.x,
                     (position.y - moved->anchoredPosition.y) * bounds.unitsToPixels.y};
  const Vector2 offset = CalculateOffset(bounds, step);
  for (int axis = 0; axis < 2; ++axis) {
    const float perUnit = Along(bounds.unitsToPixels, axis);
    const float over = Along(offset, axis);
    if (over == 0 || perUnit == 0) continue;
    Along(position, axis) += over / perUnit;
    if (movementType == MovementType::Elastic) {
      // The line above put the content on the edge; this lets part of the stretch show again.
      // Dragged 100 pixels too far in a 200 pixel view, `over` is -100 and RubberDelta about -43,
      // so the content ends 43 pixels past the edge.
      Along(position, axis) -= RubberDelta(over, Size(bounds.view, axis)) / perUnit;
    }
  }
  // Counts the movement left after the limits, so pushing against a clamped edge builds up no
  // velocity.
  pending_.x += position.x - moved->anchoredPosition.x;
  pending_.y += position.y - moved->anchoredPosition.y;
  moved->anchoredPosition = position;
}

void ScrollRect::OnEndDrag(const PointerEventData& /*eventData*/) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  const auto dt = static_cast<float>(Time::unscaledDeltaTime());
  // No time has passed, so there is nothing to divide by; pending_ is kept for the next frame.
  if (!(dt > 0)) return;
  RectTransform* moved = content.Get();
  if (dragging_) {
    // The velocity follows the drag, smoothed over a few frames as a finger jitters.
    velocity_.x += (pending_.x / dt - velocity_.x) * 0.5F;
    velocity_.y += (pending_.y / dt - velocity_.y) * 0.5F;
    // With the sum emptied, a pointer held still halves the velocity each frame, 600 to 300 to
    // 150, so a pause before letting go shortens the glide.
    pending_ = {};
    return;
  }
  Bounds bounds;
  if (moved == nullptr || !MeasureBounds(bounds)) {
    velocity_ = {};
    return;
  }
  const Vector2 offset = CalculateOffset(bounds, {});
  Vector2 position = moved->anchoredPosition;
  for (int axis = 0; axis < 2; ++axis) {
    float& speed = Along(velocity_, axis);
    const float perUnit = Along(bounds.unitsToPixels, axis);
    const float over = perUnit != 0 ? Along(offset, axis) / perUnit : 0.0F;
    float& at = Along(position, axis);
    if (movementType == MovementType::Elastic && over != 0) {
      // SmoothDamp also updates `speed`, so the spring takes over the drag's velocity. This branch
      // comes before the inertia test: an elastic view springs back even with inertia off.
      at = Mathf::SmoothDamp(at, at + over, speed, elasticity, Mathf::Infinity, dt);
      if (std::fabs(speed) < 1.0F) speed = 0;
    } else if (inertia) {
      // Raising the rate to the frame time makes the slowing independent of frame rate: at 0.135,
      // two half-second frames each keep about 0.367, together 0.135.
      speed *= std::pow(decelerationRate, dt);
      if (std::fabs(speed) < 1.0F) speed = 0;
      at += speed * dt;
    } else {
      speed = 0;
    }
  }
  if (movementType == MovementType::Clamped) {
    const Vector2 step{(position.x - moved->anchoredPosition.x) * bounds.unitsToPixels.x,
                       (position.y - moved->anchoredPosition.y) * bounds.unitsToPixels.y};
    // The glide may have carried the content over an edge, so the proposed position is checked and
    // pulled back before it is applied.
    const Vector2 back = CalculateOffset(bounds, step);
    for (int axis = 0; axis < 2; ++axis) {
      const float perUnit = Along(bounds.unitsToPixels, axis);
      if (perUnit != 0) Along(position, axis) += Along(back, axis) / perUnit;
    }
  }
  if (Finite(position)) moved->anchoredPosition = position;
}

float ScrollRect::NormalizedAlong(int axis) const {
  Bounds bounds;
  if (!MeasureBounds(bounds)) return 0;
  const float hidden = Size(bounds.content, axis) - Size(bounds.view, axis);
  const float shown = Min(bounds.view, axis) - Min(bounds.content, axis);
  // Content that fits has been widened to the view's size, leaving nothing to divide by; the side
  // it has moved to decides between 0 and 1.
  if (hidden <= 0) return shown > 0 ? 1.0F : 0.0F;
  // A view from 0 to 100 over content from -75 to 225 gives 75 / 200 = 0.375. Stretched content
  // can read below 0 or above 1.
  return shown / hidden;
}

void ScrollRect::SetNormalizedAlong(int axis, float value) {
  RectTransform* moved = content.Get();
  Bounds bounds;
  if (!std::isfinite(value)) {
    Log::Warning(gameObject().name() + ": scroll position " + std::to_string(value) +
                 " is not a number; ignored");
    return;
  }
  if (moved == nullptr || !MeasureBounds(bounds)) return;
  const float perUnit = Along(bounds.unitsToPixels, axis);
  if (perUnit == 0) return;
  const float hidden = Size(bounds.content, axis) - Size(bounds.view, axis);
  // The inverse of NormalizedAlong: 0.375 with 200 pixels hidden and the view starting at 0 puts
  // the content's low edge at -75. The value is not limited to 0..1 here.
  const float contentMin = Min(bounds.view, axis) - value * hidden;
  Along(moved->anchoredPosition, axis) += (contentMin - Min(bounds.content, axis)) / perUnit;
  Along(velocity_, axis) = 0;
}

Vector2 ScrollRect::normalizedPosition() const { return {NormalizedAlong(0), NormalizedAlong(1)}; }
void ScrollRect::set_normalizedPosition(Vector2 value) {
  SetNormalizedAlong(0, value.x);
  SetNormalizedAlong(1, value.y);
}
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedAlong(0); }
void ScrollRect::set_horizontalNormalizedPosition(float value) { SetNormalizedAlong(0, value); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedAlong(1); }
void ScrollRect::set_verticalNormalizedPosition(float value) { SetNormalizedAlong(1, value); }

}  // namespace engine
