/*
 * Exposes AniEvent to scripts, which register a function under a name and can also trigger it
 * themselves.
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/ani_event.hpp"
#include "scriptbound/scriptbound_lua.hpp"

void RegisterAniEvent(lua::Registry& registry) {
  lua::ClassBinding<AniEvent, engine::Behaviour>(registry, "AniEvent")
      .Method("RegisterFunction", &AniEvent::RegisterFunction)
      .Method("AniFunc", &AniEvent::AniFunc);
}
