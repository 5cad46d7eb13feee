#include "platform/engine/pointer_event_data.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

// Scripts get a copy of each event; button is 0 (primary), 1 (secondary) or 2 (middle).
void RegisterPointerEventData(Registry& registry) {
  using engine::PointerEventData;
  ClassBinding<PointerEventData>(registry, "PointerEventData")
      .Constructor<>()
      .Field("button", &PointerEventData::button)
      .Field("position", &PointerEventData::position)
      .Field("delta", &PointerEventData::delta)
      .Field("pointerId", &PointerEventData::pointerId);
}

}  // namespace lua
