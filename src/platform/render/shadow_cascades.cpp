/*
 * Fits a light-space box around each slice of the view and draws casters' depth into a shadow map
 * on the CPU. ShadowAtlasLayout divides the map into tiles, CascadeEnds gives the distances
 * between slices, and ComputeCascade combines both into a tile and a world-to-shadow matrix.
 * DrawShadowCasterDepth takes such a matrix and tile and keeps the smallest depth per texel, so
 * the map has to be cleared to a far depth beforehand.
 */
#include "platform/render/shadow_cascades.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Dot(Vector3 a, Vector3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(Vector3 a, Vector3 b) noexcept {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero-length vector becomes +z, so callers get a usable direction and no division by zero.
Vector3 Normalized(Vector3 v) noexcept {
  const float length = std::sqrt(Dot(v, v));
  return length > 0 ? v * (1.0F / length) : Vector3{0, 0, 1};
}

// Far enough toward the light for any caster, without letting a mesh that reaches 1e30 away
// squash every depth into one value.
constexpr float kMaxCasterReach = 1e6F;

}  // namespace

// A resolution of 2048 gives 1024 tiles: two cascades make a 2048 x 1024 atlas, four a 2048 x 2048
// one. A tile is at least 1 texel wide, even when halving gives 0.
ShadowAtlasLayout ShadowAtlasLayout::For(int resolution, int cascadeCount) noexcept {
  if (cascadeCount <= 1) return {resolution, resolution, resolution};
  const int tile = std::max(1, resolution / 2);
  return {resolution, cascadeCount == 2 ? tile : resolution, tile};
}

// Tiles run left to right, two to a row: with 1024 tiles, cascade 3 starts at (1024, 1024).
// Clipping to the atlas can leave a tile empty, which the drawing code skips.
PixelRect ShadowAtlasLayout::Tile(int cascade) const noexcept {
  const int x = (cascade % 2) * tile;
  const int y = (cascade / 2) * tile;
  return {x, y, std::min(width, x + tile), std::min(height, y + tile)};
}

// Entries beyond the count stay 0. With two cascades, split.x = 0.25 and a distance of 40, the
// ends are 10 and 40.
std::array<float, 4> CascadeEnds(int count, Vector3 split, float shadowDistance) noexcept {
  if (count == 2) return {split.x * shadowDistance, shadowDistance, 0, 0};
  if (count == 4) {
    return {split.x * shadowDistance, split.y * shadowDistance, split.z * shadowDistance,
            shadowDistance};
  }
  return {shadowDistance, 0, 0, 0};
}

ShadowCascade ComputeCascade(const ShadowView& view, float start, float end, Vector3 lightDirection,
                             const Bounds& casterBounds, const ShadowAtlasLayout& atlas,
                             int index) noexcept {
  const Vector3 centre{view.width / 2, view.height / 2, view.nearZ + (start + end) / 2};
  const Vector3 half{view.width / 2, view.height / 2, (end - start) / 2};
  // The sphere around the slice has the same extent from every light direction. A 6 x 8 slice 24
  // deep has half sizes 3, 4, 12 and radius 13. The minimum keeps the divisions by the radius
  // valid for an empty slice.
  const float radius = std::max(std::sqrt(Dot(half, half)), 1e-3F);

  // The light's view: looking along the light, with "up" as near to +y as the light allows.
  const Vector3 forward = Normalized(lightDirection);
  // With a nearly vertical light the cross product with +y would shrink toward zero, so +z serves
  // as the reference.
  const Vector3 reference = std::abs(forward.y) > 0.999F ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
  const Vector3 right = Normalized(Cross(reference, forward));
  const Vector3 up = Cross(forward, right);

  // Depth starts at the sphere's near side and is only ever extended toward the light, so casters
  // outside the sphere can still shadow what is in it.
  float nearest = -radius;
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks max or min on one axis: 5 is max x, min y, max z.
    const Vector3 p{corner & 1 ? casterBounds.max().x : casterBounds.min().x,
                    corner & 2 ? casterBounds.max().y : casterBounds.min().y,
                    corner & 4 ? casterBounds.max().z : casterBounds.min().z};
    const float depth = Dot(p - centre, forward);
    if (std::isfinite(depth)) nearest = std::min(nearest, depth);
  }
  // `nearest` is still at most -radius, so `range` is at least twice the radius and safe to divide
  // by.
  nearest = std::max(nearest, -(radius + kMaxCasterReach));
  const float range = radius - nearest;

  const PixelRect tile = atlas.Tile(index);
  const float sx = static_cast<float>(tile.x1 - tile.x0) / static_cast<float>(atlas.width);
  const float sy = static_cast<float>(tile.y1 - tile.y0) / static_cast<float>(atlas.height);
  const float ox = static_cast<float>(tile.x0) / static_cast<float>(atlas.width);
  const float oy = static_cast<float>(tile.y0) / static_cast<float>(atlas.height);
  // x: right / radius in -1 ... 1, then 0 ... 1, then into the tile; y alike; depth from
  // `nearest` to the sphere's far side.
  const auto row = [&](Vector3 axis, float scale, float offset) {
    // Applied to a point p, the row yields Dot(axis, p - centre) * scale + offset, so the sphere's
    // centre lands exactly on the offset.
    return std::array<float, 4>{axis.x * scale, axis.y * scale, axis.z * scale,
                                -Dot(axis, centre) * scale + offset};
  };
  ShadowCascade cascade;
  cascade.splitSphere = {centre.x, centre.y, centre.z, radius};
  cascade.tile = tile;
  // For the second of two cascades sx and ox are 0.5, so the offset is 0.75, the middle of the
  // right half.
  cascade.worldToShadow.m[0] = row(right, 0.5F * sx / radius, 0.5F * sx + ox);
  cascade.worldToShadow.m[1] = row(up, 0.5F * sy / radius, 0.5F * sy + oy);
  cascade.worldToShadow.m[2] = row(forward, 1.0F / range, -nearest / range);
  cascade.worldToShadow.m[3] = {0, 0, 0, 1};
  return cascade;
}

void DrawShadowCasterDepth(const Mesh& mesh, const Matrix4x4& toShadow, const PixelRect& tile,
                           RenderTexture& shadowmap) {
  const auto depth = shadowmap.depth();
  if (depth.empty() || tile.empty()) return;
  const double width = shadowmap.width();
  const double height = shadowmap.height();
  const auto place = [&](std::uint32_t index, std::array<double, 3>& out) {
    // An index past the vertices or a non-finite position rejects the whole triangle.
    if (index >= mesh.vertices.size()) return false;
    const Vector3 p = toShadow.MultiplyPoint3x4(mesh.vertices[index]);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    out = {p.x * width, p.y * height, p.z};
    return true;
  };
  const std::size_t indexCount = mesh.triangles.size() - mesh.triangles.size() % 3;
  for (std::size_t i = 0; i < indexCount; i += 3) {
    std::array<double, 3> a{};
    std::array<double, 3> b{};
    std::array<double, 3> c{};
    if (!place(mesh.triangles[i], a) || !place(mesh.triangles[i + 1], b) ||
        !place(mesh.triangles[i + 2], c)) {
      continue;
    }
    // Twice the signed area. Its sign carries into the weights through `inverse`, so both windings
    // draw alike.
    const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (!(std::abs(area) > 1e-12)) continue;
    // Texels whose centres the triangle covers, inside the tile (held there before any vertex
    // far outside becomes an int).
    const auto first = [](double v, int lo, int hi) {
      // Rounds to the first texel whose centre is at or after v: 2.3 gives 2, with its centre at
      // 2.5.
      return static_cast<int>(
          std::clamp(std::ceil(v - 0.5), static_cast<double>(lo), static_cast<double>(hi)));
    };
    const auto end = [](double v, int lo, int hi) {
      // One past the last covered texel: 5.7 gives 6, as texel 5 has its centre at 5.5.
      return static_cast<int>(
          std::clamp(std::floor(v - 0.5) + 1, static_cast<double>(lo), static_cast<double>(hi)));
    };
    const int x0 = first(std::min({a[0], b[0], c[0]}), tile.x0, tile.x1);
    const int x1 = end(std::max({a[0], b[0], c[0]}), tile.x0, tile.x1);
    const int y0 = first(std::min({a[1], b[1], c[1]}), tile.y0, tile.y1);
    const int y1 = end(std::max({a[1], b[1], c[1]}), tile.y0, tile.y1);
    // Each barycentric weight, and so the depth, is linear across the map: a row's covered
    // texels are one span, found from the three edges, along which the depth steps evenly.
    const double inverse = 1.0 / area;
    const auto weight = [&](const std::array<double, 3>& p, const std::array<double, 3>& q) {
      // The weight of the vertex opposite the edge p -> q, as x, y and constant coefficients.
      return std::array<double, 3>{(p[1] - q[1]) * inverse, (q[0] - p[0]) * inverse,
                                   (p[0] * q[1] - p[1] * q[0]) * inverse};
    };
    const std::array<std::array<double, 3>, 3> edges{weight(b, c), weight(c, a), weight(a, b)};
    std::array<double, 3> z{};
    for (std::size_t k = 0; k < 3; ++k) {
      // Blending the corner depths by their weights gives the depth as z[0] * x + z[1] * y + z[2].
      z[k] = edges[0][k] * a[2] + edges[1][k] * b[2] + edges[2][k] * c[2];
    }
    const auto row = static_cast<std::size_t>(shadowmap.width());
    for (int y = y0; y < y1; ++y) {
      const double py = y + 0.5;
      double from = x0 + 0.5;
      double to = x1 - 0.5;
      for (const auto& e : edges) {
        // Inside the triangle each weight is at least 0. A positive x coefficient bounds the span
        // on the left, a negative one on the right; with a zero one the whole row is in or out,
        // and `to` = -1 empties it.
        const double atStart = e[1] * py + e[2];
        if (e[0] > 0) {
          from = std::max(from, -atStart / e[0]);
        } else if (e[0] < 0) {
          to = std::min(to, -atStart / e[0]);
        } else if (atStart < 0) {
          to = -1;
        }
      }
      if (!(from <= to)) continue;
      // A span may hold no texel centre: from 3.6 to 4.4 gives left 4 and right 3, and the loop
      // does not run.
      const auto left = static_cast<int>(
          std::clamp(std::ceil(from - 0.5), static_cast<double>(x0), static_cast<double>(x1)));
      const auto right = static_cast<int>(std::clamp(
          std::floor(to - 0.5), static_cast<double>(x0 - 1), static_cast<double>(x1 - 1)));
      double depthHere = z[0] * (left + 0.5) + z[1] * py + z[2];
      float* out = &depth[static_cast<std::size_t>(y) * row];
      for (int x = left; x <= right; ++x, depthHere += z[0]) {
        // Depth past the far side is dropped, but depth before the near side is held at 0, so
        // casters beyond the capped reach still cast shadows.
        if (depthHere > 1.0) continue;
        const auto value = static_cast<float>(std::max(depthHere, 0.0));
        if (value < out[x]) out[x] = value;
      }
    }
  }
}

}  // namespace engine
