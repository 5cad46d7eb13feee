#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the component types the app's scene documents use: the script host, its boot
// screen parts and the start-up stand-in.
void RegisterCoreComponents(engine::ComponentRegistry& registry);
