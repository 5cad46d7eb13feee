#pragma once

namespace engine {
class ComponentRegistry;
}

namespace effects {

// The effects' components that templates and scenes carry: "BloomController" (useBloom,
// bloomThreshold, bloomIntensity) and "WaveDistortionController" (effectEnabled, isFlexible,
// factor, disappear, startPos as [x, y], waveLength, strength, ringNum), both acting on the
// pipeline's renderer; and the bake debug aid "TestCopyOpaqueColorReature" (Bake).
void RegisterEffectComponents(engine::ComponentRegistry& registry);

}  // namespace effects
