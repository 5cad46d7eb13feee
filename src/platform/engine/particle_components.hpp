#pragma once

namespace engine {

class ComponentRegistry;

// Registers ParticleSystem, ParticleSystemRenderer, MeshFilter, MeshRenderer and
// SkinnedMeshRenderer for documents.
//
// ParticleSystem: "randomSeed" and one object per module, "main", "emission", "shape",
// "velocityOverLifetime", "colorOverLifetime", "sizeOverLifetime", "rotationOverLifetime",
// "textureSheetAnimation" and "trails", each with the module's member names as keys. A curve
// value is a number, [min, max] for random between two, or {"keys": [[time, value], ...],
// "multiplier": m} (at most kMaxCurveKeys keys; more are refused). A colour value is
// [r, g, b(, a)], {"min": colour, "max": colour} or {"gradient": gradient}. Enum values are
// their names ("World", "Circle", "Sprites"...).
//
// ParticleSystemRenderer: "renderMode", "lengthScale", "velocityScale", "sortingOrder", and
// "texture" / "trailTexture" (addresses of the interface's pictures): each makes the material of
// that part, named after the object, with the picture as "_MainTex"; a part without one has no
// material and is not drawn.
//
// MeshFilter: "mesh". MeshRenderer: "mesh" (its own, drawn rather than the filter's) and
// "material", a name: renderers naming the same material share it (see MeshFromDocument and
// SharedMaterial for the mesh's form and limits). SkinnedMeshRenderer: the same, with
// "updateWhenOffscreen", "rootBone" (a reference) and "bones" (a list of references, at most
// 1024), each naming an object whose transform it takes.
void RegisterParticleComponents(ComponentRegistry& registry);

inline constexpr int kMaxCurveKeys = 256;

}  // namespace engine
