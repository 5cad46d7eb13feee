#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers MeshConbine for documents (it has no fields of its own).
void RegisterWidgetComponents(engine::ComponentRegistry& registry);
