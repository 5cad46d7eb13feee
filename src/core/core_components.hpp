#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the component types the app's scene documents use from the core: the script host
// and its boot screen parts.
void RegisterCoreComponents(engine::ComponentRegistry& registry);
