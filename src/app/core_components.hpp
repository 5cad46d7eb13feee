#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the component types the app's scene documents use: the script host, its boot screen
// parts, the interface components, the script-bound components and the platform services'.
void RegisterCoreComponents(engine::ComponentRegistry& registry);
