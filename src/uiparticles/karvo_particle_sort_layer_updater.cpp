/*
 * Keeps a shared list of components and bakes them from the engine's callback that runs before
 * canvases are rendered. Register hooks the engine before it adds a component, so the mesh helper
 * and the particle buffer are set up ahead of the first bake. Refresh then walks the list once per
 * frame number. The list holds weak references: Refresh skips an entry whose component is gone,
 * and the next Register or Unregister erases it.
 */
#include "uiparticles/karvo_particle_sort_layer_updater.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <exception>
#include <memory>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "uiparticles/karvo_particle_sort_layer.hpp"
#include "uiparticles/karvo_particle_sort_layer_mesh_helper.hpp"

namespace karvo::ui_extensions {

namespace {

struct State {
  std::vector<engine::WeakRef<KarvoParticleSortLayer>> active;
  std::vector<engine::Particle> particles;
  int frameCount = -1;
  // The engine the refresh is hooked to, the hook's id there, and a token the hook holds: it
  // expires when that engine (and with it the hook) is gone, even if a new engine later sits at
  // the same address.
  engine::Engine* hooked = nullptr;
  int hookId = 0;
  std::weak_ptr<int> token;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void KarvoParticleSortLayerUpdater::Hook(engine::Engine& engine) {
  State& state = Shared();
  // `hooked` may be dereferenced only while the token is live. An expired token means the old
  // callback went with its engine, so there is nothing to remove.
  const bool live = !state.token.expired();
  if (live && state.hooked == &engine) return;
  if (live) state.hooked->canvasUpdates().RemoveWillRenderCanvases(state.hookId);
  KarvoParticleSortLayerMeshHelper::Init();
  EnsureParticleBuffer(kInitialParticles);
  state.hooked = &engine;
  // Lets the new engine's first frame through even if its number equals the last one baked on the
  // old engine.
  state.frameCount = -1;
  // Once Hook returns, only the callback's copy keeps the token alive; the state holds a weak one.
  auto token = std::make_shared<int>(0);
  state.token = token;
  state.hookId = engine.canvasUpdates().AddWillRenderCanvases([token] { Refresh(); });
}

void KarvoParticleSortLayerUpdater::Register(KarvoParticleSortLayer* component) {
  if (component == nullptr) return;
  Hook(component->engine());
  auto& active = Shared().active;
  std::erase_if(active, [](const auto& entry) { return entry == nullptr; });
  const engine::WeakRef<KarvoParticleSortLayer> ref(component);
  if (std::find(active.begin(), active.end(), ref) == active.end()) active.push_back(ref);
}

void KarvoParticleSortLayerUpdater::Unregister(KarvoParticleSortLayer* component) {
  if (component == nullptr) return;
  auto& active = Shared().active;
  std::erase_if(active, [component](const auto& entry) {
    return entry == nullptr || entry.Get() == component;
  });
}

void KarvoParticleSortLayerUpdater::Refresh() {
  State& state = Shared();
  if (state.token.expired()) return;
  const int frame = state.hooked->time().frameCount;
  if (state.frameCount == frame) return;
  // Recorded before the loop, so a second call in the same frame, even from inside a bake, returns
  // at once.
  state.frameCount = frame;
  // By index: a bake may enable or disable other components.
  for (std::size_t i = 0; i < state.active.size(); ++i) {
    KarvoParticleSortLayer* component = state.active[i].Get();
    if (component == nullptr) continue;
    try {
      component->Refresh();
    } catch (const std::exception& failure) {
      // Parts pushed before the failure would otherwise stay in the shared groups and end up in
      // the next component's mesh. The loop then goes on with that component.
      KarvoParticleSortLayerMeshHelper::Clear();
      engine::Log::Error(fmt::format("{}", failure.what()));
    }
  }
}

const std::vector<engine::WeakRef<KarvoParticleSortLayer>>&
KarvoParticleSortLayerUpdater::s_ActiveParticles() {
  return Shared().active;
}

std::vector<engine::Particle>& KarvoParticleSortLayerUpdater::s_Particles() {
  return Shared().particles;
}

int KarvoParticleSortLayerUpdater::frameCount() noexcept { return Shared().frameCount; }

void KarvoParticleSortLayerUpdater::EnsureParticleBuffer(std::size_t needed) {
  auto& buffer = Shared().particles;
  if (buffer.size() >= needed) return;
  // On an empty buffer, 100 needed gives 2048 and 3000 gives 4096.
  buffer.resize(std::bit_ceil(std::max(needed, kInitialParticles)));
}

}  // namespace karvo::ui_extensions
