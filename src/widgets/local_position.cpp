/*
 * Reads, writes and converts positions in the space the widgets move in. All three functions first
 * ask RectOf whether the object has a rect transform and choose the anchored or the plain position
 * by the answer. A value from WorldToWidgetLocal can therefore be passed to SetWidgetLocalPosition
 * for the same transform.
 */
#include "widgets/local_position.hpp"

#include "platform/engine/game_object.hpp"
#include "platform/engine/rect_transform.hpp"

using engine::RectTransform;
using engine::Vector3;

namespace {

RectTransform* RectOf(const engine::Transform& transform) {
  return transform.gameObject().GetComponent<RectTransform>();
}

}  // namespace

Vector3 WidgetLocalPosition(const engine::Transform& transform) {
  if (const RectTransform* rect = RectOf(transform)) {
    return {rect->anchoredPosition.x, rect->anchoredPosition.y, transform.localPosition().z};
  }
  return transform.localPosition();
}

void SetWidgetLocalPosition(engine::Transform& transform, Vector3 value) {
  if (RectTransform* rect = RectOf(transform)) {
    rect->anchoredPosition = {value.x, value.y};
    // The current x and y are read back and written unchanged, so that only z is replaced after
    // the anchored position is set.
    transform.set_localPosition(
        {transform.localPosition().x, transform.localPosition().y, value.z});
    return;
  }
  transform.set_localPosition(value);
}

Vector3 WorldToWidgetLocal(const engine::Transform& transform, Vector3 world) {
  const RectTransform* rect = RectOf(transform);
  engine::Transform* parent = transform.parent();
  if (rect == nullptr) {
    if (parent == nullptr) return world;
    return Vector3::Divide(world - parent->position(), parent->lossyScale());
  }
  const RectTransform* parentRect = parent != nullptr ? RectOf(*parent) : nullptr;
  // Without a parent rect there are no corners or anchors to measure from, so the point is
  // returned as it came.
  if (parentRect == nullptr) return world;
  // Screen pixels to the parent's units, measured from its lower-left corner, then from the
  // point the element's anchors name in it.
  const auto corners = parentRect->GetWorldCorners();
  const engine::Rect own = parentRect->rect();
  // For a parent 200 units wide drawn over 400 pixels, sx is 2; a point 300 pixels from the left
  // edge gives ux = 150, and with both anchors at 0.5 the result is 150 - 100 = 50. A parent of
  // zero width uses a scale of 1, which avoids dividing by zero.
  const float sx = own.width > 0 ? (corners[2].x - corners[0].x) / own.width : 1.0F;
  const float sy = own.height > 0 ? (corners[2].y - corners[0].y) / own.height : 1.0F;
  const float ux = sx != 0 ? (world.x - corners[0].x) / sx : 0.0F;
  const float uy = sy != 0 ? (world.y - corners[0].y) / sy : 0.0F;
  const float anchorX = (rect->anchorMin.x + rect->anchorMax.x) * 0.5F * own.width;
  const float anchorY = (rect->anchorMin.y + rect->anchorMax.y) * 0.5F * own.height;
  return {ux - anchorX, uy - anchorY, world.z};
}
