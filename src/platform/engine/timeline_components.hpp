#pragma once

namespace engine {

class ComponentRegistry;

// Registers PlayableDirector for documents: "playableAsset" ({"name": text, "duration":
// seconds, finite and not negative}), "extrapolationMode" ("Hold", "Loop", "None"),
// "playOnAwake" and "initialTime" (finite).
void RegisterTimelineComponents(ComponentRegistry& registry);

}  // namespace engine
