/*
 * Binds the scroll view class for scripts on top of Behaviour. Plain settings go straight to the
 * object's fields, while the normalised positions pass through getters and setters. velocity has a
 * getter only, and movementType crosses as an integer that is checked before it is stored.
 */
#include <stdexcept>
#include <string>

#include "platform/engine/scroll_rect.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// Scroll views as scripts drive them: where the content shows (normalised positions), how it
// may leave the view, and its gliding.
void RegisterScrollRect(Registry& registry) {
  using engine::ScrollRect;
  ClassBinding<ScrollRect, engine::Behaviour>(registry, "ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("inertia", &ScrollRect::inertia)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      // 0 unrestricted, 1 elastic, 2 clamped.
      .Property(
          "movementType",
          [](const ScrollRect& scroll) { return static_cast<int>(scroll.movementType); },
          [](ScrollRect& scroll, int type) {
            // Reading the argument only ensures a whole number that fits an int, and the cast
            // below would take any of those. With 3 this throws and the old mode stays; 2 passes.
            if (type < 0 || type > 2) {
              throw std::invalid_argument("movementType " + std::to_string(type) +
                                          " is not 0 (unrestricted), 1 (elastic) or 2 (clamped)");
            }
            // Relies on the enumerators being numbered 0, 1 and 2 in the order the message names
            // them; the getter casts back the same way.
            scroll.movementType = static_cast<ScrollRect::MovementType>(type);
          })
      .Property("velocity", &ScrollRect::velocity)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                &ScrollRect::set_normalizedPosition)
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::set_horizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::set_verticalNormalizedPosition);
}

}  // namespace lua
