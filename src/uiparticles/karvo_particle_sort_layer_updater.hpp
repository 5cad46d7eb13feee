#pragma once

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/particle_system.hpp"

namespace engine {
class Engine;
}

namespace karvo::ui_extensions {

class KarvoParticleSortLayer;

// Drives every enabled KarvoParticleSortLayer: when the interface is about to be drawn, bakes
// each of them, in order of enabling, at most once per frame however often that happens.
class KarvoParticleSortLayerUpdater {
 public:
  static constexpr std::size_t kInitialParticles = 2048;

  // Null is ignored. The first registration on an engine hooks Refresh to it (once).
  static void Register(KarvoParticleSortLayer* component);
  static void Unregister(KarvoParticleSortLayer* component);
  static void Refresh();

  static const std::vector<engine::WeakRef<KarvoParticleSortLayer>>& s_ActiveParticles();
  // The shared buffer world-space particles are moved through; only grows, to powers of two.
  static std::vector<engine::Particle>& s_Particles();
  static int frameCount() noexcept;
  static void EnsureParticleBuffer(std::size_t needed);

 private:
  static void Hook(engine::Engine& engine);
};

}  // namespace karvo::ui_extensions
