#include "platform/engine/engine.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// Vectors go out as copies and come back whole: a script moves an element by assigning a new
// anchoredPosition, as it would on a device.
void RegisterRectTransform(Registry& registry) {
  using engine::RectTransform;
  ClassBinding<RectTransform, engine::Component>(registry, "RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property("rect", [](const RectTransform& transform) { return transform.rect(); })
      // The tween shortcuts of interface elements; each returns the tween, tied to this element.
      .Method("DOAnchorPos",
              [](RectTransform& t, engine::Vector2 to, double duration) {
                return TweenHandle(t.engine().tweens().AnchorPos(t, to, duration));
              })
      .Method("DOAnchorPosX",
              [](RectTransform& t, float to, double duration) {
                return TweenHandle(t.engine().tweens().AnchorPosX(t, to, duration));
              })
      .Method("DOSizeDelta", [](RectTransform& t, engine::Vector2 to, double duration) {
        return TweenHandle(t.engine().tweens().SizeDelta(t, to, duration));
      });
}

}  // namespace lua
