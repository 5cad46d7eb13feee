/*
 * Fills a component registry with the types that scene documents can name. The per-area
 * registration functions run in turn on the same registry, then the script host XLuaManager is
 * described here directly. Its plain field and its references bind to member pointers, while the
 * one field needing a conversion gets a setter of its own.
 */
#include "app/core_components.hpp"

#include "core/xlua_manager.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/interface_components.hpp"
#include "platform/engine/particle_components.hpp"
#include "platform/engine/render_components.hpp"
#include "platform/engine/timeline_components.hpp"
#include "render/effect_components.hpp"
#include "scriptbound/scriptbound_components.hpp"
#include "services/services_setup.hpp"
#include "startup/out_version_window.hpp"
#include "startup/startup_components.hpp"
#include "uiparticles/uiparticles_components.hpp"
#include "widgets/widgets_components.hpp"

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  engine::RegisterInterfaceComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterTimelineComponents(registry);
  effects::RegisterEffectComponents(registry);
  engine::RegisterParticleComponents(registry);
  RegisterUIParticleComponents(registry);
  RegisterWidgetComponents(registry);
  RegisterScriptboundComponents(registry);
  RegisterServiceComponents(registry);
  RegisterStartupComponents(registry);
  // The quoted names stand apart from the member pointers, so renaming a member in C++ leaves
  // documents alone as long as its string stays.
  registry.Register<XLuaManager>("XLuaManager")
      .Field("scriptPath", &XLuaManager::scriptPath)
      // The host holds the window as a behaviour; a document names the window itself.
      .Field("outVersionWindow",
             [](XLuaManager& host, const nlohmann::json& value,
                const engine::DocumentContext& document) {
               // Resolving as OutVersionWindow keeps the lookup on the concrete type; the
               // assignment then converts the result to what the host's member holds.
               host.outVersionWindow =
                   engine::ComponentRegistry::ResolveReference<OutVersionWindow>(value, document);
             })
      .Reference("outVersionRoot", &XLuaManager::outVersionRoot)
      .Reference("bg", &XLuaManager::bg)
      .Reference("Logo", &XLuaManager::Logo);
}
