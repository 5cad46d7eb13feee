/*
 * Answers questions about an interface element's size and corners by laying out its hierarchy on
 * each call, at the current device's screen size. The one method here that changes anything solves
 * the layout backwards, from a wanted size to the size delta.
 */
#include "platform/engine/rect_transform.hpp"

#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/interface_layout.hpp"

namespace engine {
namespace {

Vector2Int CurrentScreen() {
  const DeviceProfile& device = Device::Current();
  return {device.screenWidth, device.screenHeight};
}

std::array<Vector3, 4> CornersOf(const Rect& rect) {
  const float right = rect.x + rect.width;
  const float top = rect.y + rect.height;
  return {Vector3{rect.x, rect.y, 0.0F}, Vector3{rect.x, top, 0.0F}, Vector3{right, top, 0.0F},
          Vector3{right, rect.y, 0.0F}};
}

}  // namespace

Rect RectTransform::rect() const { return LayOutInHierarchy(transform(), CurrentScreen()).rect; }

std::array<Vector3, 4> RectTransform::GetLocalCorners() const { return CornersOf(rect()); }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const LaidOutRect laid = LayOutInHierarchy(transform(), CurrentScreen());
  auto corners = CornersOf(laid.rect);
  for (Vector3& corner : corners) {
    const Vector2 mapped = laid.toScreen.Map(Vector2{corner.x, corner.y});
    corner = {mapped.x, mapped.y, 0.0F};
  }
  return corners;
}

Vector2 RectTransform::ParentSize() const {
  const Transform* parent = transform().parent();
  // Without a parent, the element's own laid-out size stands in for the parent's.
  if (parent == nullptr) return {rect().width, rect().height};
  const Rect outer = LayOutInHierarchy(*parent, CurrentScreen()).rect;
  return {outer.width, outer.height};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 parentSize = ParentSize();
  if (axis == Axis::Horizontal) {
    // The size is the anchored share of the parent plus the delta. For size 300, a parent 800 wide
    // and anchors 0.25 to 0.75, the delta is 300 - 400 = -100.
    sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
  }
}

}  // namespace engine
