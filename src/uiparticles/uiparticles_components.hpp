#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers KarvoParticleSortLayer for documents: "m_IsTrail", "m_IgnoreCanvasScaler",
// "m_Scale3D" ([x, y, z], each axis at least 0.001) and "maskable".
void RegisterUIParticleComponents(engine::ComponentRegistry& registry);
