#pragma once

#include <array>
#include <span>

#include "platform/engine/matrix4x4.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/vector3.hpp"
#include "platform/engine/vector4.hpp"
#include "platform/render/triangle_rasteriser.hpp"

namespace engine {

// The main light's shadow map is an atlas of square tiles, one per cascade: one tile fills it;
// two sit side by side, each half the side, so the atlas is half as high; four make a 2 x 2
// grid of half-side tiles.
struct ShadowAtlasLayout {
  int width = 0;
  int height = 0;
  int tile = 0;
  static ShadowAtlasLayout For(int resolution, int cascadeCount) noexcept;
  PixelRect Tile(int cascade) const noexcept;
};

// The stretch of the camera's view a set of cascades covers: x 0 ... width and y 0 ... height
// (the camera's target, in world units), depth along +z from `nearZ`.
struct ShadowView {
  float width = 0;
  float height = 0;
  float nearZ = 0;
};

// One cascade: the sphere around its slice of the view, and how the world reaches its tile.
struct ShadowCascade {
  // Centre and radius.
  Vector4 splitSphere;
  // World to (u, v, depth) in the atlas, each 0 ... 1; depth 0 nearest the light.
  Matrix4x4 worldToShadow;
  PixelRect tile;
};

// Where each cascade's slice ends, as view depths: the shadow distance split as the pipeline
// asset says (`split` x with two cascades, x, y, z with four). Only the first `count` count.
std::array<float, 4> CascadeEnds(int count, Vector3 split, float shadowDistance) noexcept;

// The cascade that covers view depths start ... end, lit along `lightDirection` (unit length).
// Its light-space depth starts far enough toward the light to hold every caster in
// `casterBounds`.
ShadowCascade ComputeCascade(const ShadowView& view, float start, float end, Vector3 lightDirection,
                             const Bounds& casterBounds, const ShadowAtlasLayout& atlas,
                             int index) noexcept;

// Draws a mesh's depth into one tile of the shadow map: `toShadow` places its vertices in the
// atlas's (u, v, depth); each covered texel keeps the nearest depth. Triangles with a vertex that
// is not finite are skipped; the work per triangle is bounded by the tile.
void DrawShadowCasterDepth(const Mesh& mesh, const Matrix4x4& toShadow, const PixelRect& tile,
                           RenderTexture& shadowmap);

}  // namespace engine
