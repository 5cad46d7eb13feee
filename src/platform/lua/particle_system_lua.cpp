/*
 * Gives scripts control of particle systems and access to the texture of mesh renderers. Playback
 * calls go to the engine's ParticleSystem, and its state is bound with getters only, so scripts
 * change it through the methods.
 */
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

void RegisterParticleSystem(Registry& registry) {
  using engine::ParticleSystem;
  // Behaviour has to be registered before this class. Stop and Simulate are each bound twice under
  // one name, told apart by their arguments; the short forms need lambdas because a member pointer
  // carries no default arguments.
  ClassBinding<ParticleSystem, engine::Behaviour>(registry, "ParticleSystem")
      .Method("Play", &ParticleSystem::Play)
      .Method("Pause", &ParticleSystem::Pause)
      .Method("Stop", [](ParticleSystem& system) { system.Stop(); })
      // Stop(true): the particles already out go at once.
      .Method("Stop",
              [](ParticleSystem& system, bool clear) {
                // Scripts pass a plain boolean in place of the engine's enum; false ends emission
                // without clearing.
                system.Stop(clear ? engine::ParticleSystemStopBehavior::StopEmittingAndClear
                                  : engine::ParticleSystemStopBehavior::StopEmitting);
              })
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Simulate", [](ParticleSystem& system, float t) { system.Simulate(t); })
      .Method("Simulate", &ParticleSystem::Simulate)
      .Method("IsAlive", &ParticleSystem::IsAlive)
      .Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("isPaused", &ParticleSystem::isPaused)
      .Property("isStopped", &ParticleSystem::isStopped)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Property("time", &ParticleSystem::time);
}

// The mesh comes from the scene; scripts change the picture it is drawn with.
void RegisterMeshRenderer(Registry& registry) {
  // Based on Component rather than Behaviour, so Component is the class that must be registered
  // first.
  ClassBinding<engine::MeshRenderer, engine::Component>(registry, "MeshRenderer")
      .Note(
          "Its mesh comes from the scene; the pipeline draws it in target pixels on its object's "
          "layer.")
      .Field("texture", &engine::MeshRenderer::texture);
}

}  // namespace lua
