#include "platform/engine/rect_transform.hpp"
#include "platform/engine/scroll_rect.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterScrollRect(Registry& registry) {
  using engine::ScrollRect;
  ClassBinding<ScrollRect, engine::Behaviour>(registry, "ScrollRect")
      .Property(
          "content", [](const ScrollRect& scroll) { return scroll.content.Get(); },
          [](ScrollRect& scroll, engine::RectTransform* content) { scroll.content = content; })
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Property("velocity", &ScrollRect::velocity);
}

}  // namespace lua
