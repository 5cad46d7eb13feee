#include "widgets/widgets_components.hpp"

#include "platform/engine/component_registry.hpp"
#include "widgets/mesh_conbine.hpp"

void RegisterWidgetComponents(engine::ComponentRegistry& registry) {
  registry.Register<MeshConbine>("MeshConbine");
}
