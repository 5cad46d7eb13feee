#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the start-up screens' component types for scene documents: OutVersionWindow,
// HotFixBehaviour and GameLogin, with every scene setting they read.
void RegisterStartupComponents(engine::ComponentRegistry& registry);
