/*
 * Lets scripts construct an engine::Gradient without arguments and call Evaluate on it; no fields
 * are bound.
 */
#include "platform/engine/gradient.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterGradient(Registry& registry) {
  using engine::Gradient;
  ClassBinding<Gradient>(registry, "Gradient")
      .Constructor<>()
      .Method("Evaluate", &Gradient::Evaluate);
}

}  // namespace lua
