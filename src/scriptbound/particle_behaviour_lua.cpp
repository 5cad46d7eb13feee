/*
 * Exposes the particle component to scripts with only its table and Restart. The settings are not
 * bound as fields, since the script receives them in "data".
 */
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"
#include "scriptbound/particle_behaviour.hpp"
#include "scriptbound/scriptbound_lua.hpp"

// The emitter's script restarts it through its `target`.
void RegisterParticleBehaviour(lua::Registry& registry) {
  lua::ClassBinding<ParticleBehaviour, engine::Behaviour>(registry, "ParticleBehaviour")
      .Method("GetMetatable", [](const ParticleBehaviour& self) { return self.GetMetatable(); })
      .Method("Restart", &ParticleBehaviour::Restart);
}
