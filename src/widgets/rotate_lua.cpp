/*
 * Binds the spin's axis and speed for scripts; Update reads both afresh, so a change shows on the
 * next frame.
 */
#include "platform/lua/class_binding.hpp"
#include "widgets/rotate.hpp"
#include "widgets/widgets_lua.hpp"

void RegisterRotate(lua::Registry& registry) {
  lua::ClassBinding<Rotate, engine::Behaviour>(registry, "Rotate")
      .Field("direction", &Rotate::direction)
      .Field("speed", &Rotate::speed);
}
