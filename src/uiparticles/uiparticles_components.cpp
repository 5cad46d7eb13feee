/*
 * Maps document fields onto the component, each through a small function that converts the JSON
 * value; a value that is not a boolean makes get<bool> throw.
 */
#include "uiparticles/uiparticles_components.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/component_registry.hpp"
#include "uiparticles/karvo_particle_sort_layer.hpp"

void RegisterUIParticleComponents(engine::ComponentRegistry& registry) {
  using karvo::ui_extensions::KarvoParticleSortLayer;
  using nlohmann::json;
  registry.Register<KarvoParticleSortLayer>("KarvoParticleSortLayer")
      .Field("m_IsTrail",
             [](KarvoParticleSortLayer& layer, const json& v) { layer.m_IsTrail = v.get<bool>(); })
      .Field("m_IgnoreCanvasScaler",
             [](KarvoParticleSortLayer& layer, const json& v) {
               layer.set_ignoreCanvasScaler(v.get<bool>());
             })
      .Field("maskable",
             [](KarvoParticleSortLayer& layer, const json& v) { layer.maskable = v.get<bool>(); })
      .Field("m_Scale3D", [](KarvoParticleSortLayer& layer, const json& v) {
        // The array and size tests must come first, because indexing a const JSON array past its
        // end is undefined. Input such as [1, 1] or [1, "a", 1] throws before any axis is set.
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
            !v[2].is_number()) {
          throw std::invalid_argument("m_Scale3D is [x, y, z]");
        }
        layer.set_scale3D({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
      });
}
