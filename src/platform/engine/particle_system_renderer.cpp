/*
 * Turns the live particles of the ParticleSystem on the same game object, and the trails behind
 * them, into vertices, UVs, colours and triangles. The public bakes all end in Bake, which first
 * decides whether particles and trails can be drawn at all, then counts exactly what they need,
 * grows the lists once and fills them through MeshWriter. Separate bakes clear their output meshes
 * first, while an appending bake puts both parts behind what one target already holds. Counting
 * and writing must therefore agree on which particles and trails take part, as the writer does no
 * bounds checks.
 */
#include "platform/engine/particle_system_renderer.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/particle_system.hpp"

namespace engine {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0F;

// A default rectangle covers the whole texture; FrameOf falls back to it whenever there is no
// frame to pick.
struct UvRect {
  Vector2 min{0, 0};
  Vector2 max{1, 1};
};

// Picks the part of the texture a particle shows at its age. The random value depends only on the
// particle's seed and the channel, so a particle keeps its place between two curves from bake to
// bake instead of flickering.
UvRect FrameOf(const ParticleSystem& system, const Particle& p) {
  const auto& sheet = system.textureSheetAnimation;
  if (!sheet.enabled) return {};
  const float frame =
      std::clamp(sheet.frameOverTime.Evaluate(p.normalizedAge(),
                                              ParticleSystem::ParticleRandom(p.randomSeed, 77U)),
                 0.0F, 1.0F);
  // The upper bound, with those on the tile counts below, keeps tiles * cycles within an int: 256
  // * 256 * 1024 is 67,108,864.
  const int cycles = std::clamp(sheet.cycleCount, 1, 1024);
  if (sheet.mode == ParticleSystemAnimationMode::Sprites) {
    const int count = sheet.spriteCount();
    if (count == 0) return {};
    // The remainder makes the list repeat once per cycle: with 4 sprites, 2 cycles and a frame of
    // 0.6, 0.6 * 8 gives 4, and 4 % 4 is sprite 0 again, early in the second cycle.
    const int index =
        std::min(count - 1, static_cast<int>(frame * static_cast<float>(count * cycles)) % count);
    const auto sprite = sheet.GetSprite(index);
    // The sizes are divisors below, so a texture without a positive width and height gets the
    // default rectangle.
    if (sprite == nullptr || sprite->texture() == nullptr || sprite->texture()->width() <= 0 ||
        sprite->texture()->height() <= 0) {
      return {};
    }
    const auto w = static_cast<float>(sprite->texture()->width());
    const auto h = static_cast<float>(sprite->texture()->height());
    const Rect& r = sprite->rect();
    // The sprite's rectangle is in texture pixels: x 32 and width 32 in a texture 128 wide give u
    // from 0.25 to 0.5.
    return {{r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h}};
  }
  const int nx = std::clamp(sheet.numTilesX, 1, 256);
  const int ny = std::clamp(sheet.numTilesY, 1, 256);
  const int tiles = nx * ny;
  const int index =
      std::min(tiles - 1, static_cast<int>(frame * static_cast<float>(tiles * cycles)) % tiles);
  const int column = index % nx;
  const int row = index / nx;  // rows count from the top of the sheet
  const float du = 1.0F / static_cast<float>(nx);
  const float dv = 1.0F / static_cast<float>(ny);
  // Rows count downwards but v grows upwards, hence the flip. On a 4 by 4 sheet, a frame of 0.5
  // with one cycle is tile 8, so column 0 and row 2; v0 is 1 - 3 * 0.25 = 0.25 and the tile spans
  // v 0.25 to 0.5.
  const float v0 = 1.0F - static_cast<float>(row + 1) * dv;
  return {{static_cast<float>(column) * du, v0}, {static_cast<float>(column + 1) * du, v0 + dv}};
}

// Writes a mesh whose lists were sized up front for exactly what goes in: plain stores, where
// growing each list by one would test its room and, for the byte-sized colours that may alias
// anything, reload every list's end after each store. A writer with a matrix puts each position
// through it on the way in, as merging the baked mesh with that matrix would.
struct MeshWriter {
  Vector3* vertex = nullptr;
  Vector2* uv = nullptr;
  Color32* color = nullptr;
  std::uint32_t* index = nullptr;
  std::uint32_t next = 0;  // number of the next vertex
  // Borrowed, so the matrix has to outlive the writer; null stores positions as they come.
  const Matrix4x4* into = nullptr;

  // Grows `mesh` by the given counts; the writer starts at `vertex`/`index` of it.
  static void Grow(Mesh& mesh, std::size_t vertices, std::size_t indices) {
    // Resizing may move the lists, so pointers from At taken before a Grow are no longer valid
    // after it. Vertices, UVs and colours grow together because At uses one offset for all three.
    mesh.vertices.resize(mesh.vertices.size() + vertices);
    mesh.uv.resize(mesh.uv.size() + vertices);
    mesh.colors.resize(mesh.colors.size() + vertices);
    mesh.triangles.resize(mesh.triangles.size() + indices);
  }
  static MeshWriter At(Mesh& mesh, std::size_t vertex, std::size_t index, const Matrix4x4* into) {
    return {mesh.vertices.data() + vertex,      mesh.uv.data() + vertex,
            mesh.colors.data() + vertex,        mesh.triangles.data() + index,
            static_cast<std::uint32_t>(vertex), into};
  }

  void Vertex(Vector3 at, Vector2 texture, Color32 tint) {
    *vertex++ = into != nullptr ? into->MultiplyPoint3x4(at) : at;
    *uv++ = texture;
    *color++ = tint;
    // Counts from the start of the mesh, not of this writer, so that indices made from it are
    // right for appended geometry as well.
    ++next;
  }
};

// `right` and `up` are half extents: the quad is twice as wide and high as they are long. Corners
// go in the order lower left, upper left, upper right, lower right, and both triangles share the
// diagonal from the first to the third.
void PushQuad(MeshWriter& out, Vector3 center, Vector3 right, Vector3 up, const UvRect& uv,
              Color32 color) {
  const std::uint32_t first = out.next;
  out.Vertex(center - right - up, uv.min, color);
  out.Vertex(center - right + up, {uv.min.x, uv.max.y}, color);
  out.Vertex(center + right + up, uv.max, color);
  out.Vertex(center + right - up, {uv.max.x, uv.min.y}, color);
  for (const std::uint32_t k : {0U, 1U, 2U, 2U, 3U, 0U}) *out.index++ = first + k;
}

// Local-space particles baked with the transform are scaled and turned by it but stay relative to
// the system's position, which whoever places the bake adds.
Matrix4x4 Turned(const ParticleSystem& system) {
  Matrix4x4 place = system.SimulationToWorld();
  // The fourth column holds the translation; the scale and turn in the other three stay.
  for (std::size_t row = 0; row < 3; ++row) place.m[row][3] = 0.0F;
  return place;
}

float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// How much the placement grows a particle: its x axis's length once it turns, else the scale
// itself (a mirrored system keeps its sign).
float SizeScale(const Matrix4x4& place) {
  if (place.m[1][0] == 0.0F && place.m[2][0] == 0.0F) return place.m[0][0];
  return Length(Vector3{place.m[0][0], place.m[1][0], place.m[2][0]});
}

}  // namespace

int ParticleSystemRenderer::materialCount() const noexcept { return trailMaterial ? 2 : 1; }

// Index 0 belongs to the particles and 1 to the trails. Either may come back null, and so does an
// index outside that range.
std::shared_ptr<const Material> ParticleSystemRenderer::GetMaterial(int index) const noexcept {
  if (index == 0) return sharedMaterial;
  if (index == 1) return trailMaterial;
  return nullptr;
}

// An upper bound that ignores whether trails are on or how long they are. Each particle counts its
// quad or mesh plus a full trail of 16 laid points and the head, two vertices each: 100 billboards
// give 100 * (4 + 34) = 3800.
std::size_t ParticleSystemRenderer::MostBakedVertices() const {
  const auto* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr) return 0;
  const std::size_t perParticle = renderMode == ParticleSystemRenderMode::Mesh && mesh != nullptr
                                      ? std::min(mesh->vertices.size(), kMaxParticleMeshVertices)
                                      : 4;
  return system->particles().size() * (perParticle + (ParticleTrail::kMaxPoints + 1) * 2);
}

// The result says whether particles could be drawn, not whether there were any: with no live
// particle it can be true and the mesh empty. BakeTrailsMesh differs, as it needs at least one
// trail point.
bool ParticleSystemRenderer::BakeMesh(engine::Mesh& out, bool useTransform) {
  return BakeMeshes(&out, nullptr, useTransform).particles;
}

bool ParticleSystemRenderer::BakeTrailsMesh(engine::Mesh& out, bool useTransform) {
  return BakeMeshes(nullptr, &out, useTransform).trails;
}

// Dereferences `mesh`, so the caller checks it for null first. The warning is logged once per
// renderer, since a bake may run every frame.
bool ParticleSystemRenderer::UsableParticleMesh() {
  if (mesh->vertices.size() <= kMaxParticleMeshVertices && mesh->IsWellFormed()) return true;
  if (!warnedMesh_) {
    warnedMesh_ = true;
    Log::Warning(
        fmt::format("ParticleSystemRenderer {}: the particle mesh is malformed or "
                    "has more than {} vertices; not drawn",
                    gameObject().name(), kMaxParticleMeshVertices));
  }
  return false;
}

ParticleSystemRenderer::Baked ParticleSystemRenderer::BakeMeshes(engine::Mesh* particlesOut,
                                                                 engine::Mesh* trailsOut,
                                                                 bool useTransform) {
  // Cleared before Bake can return early, so a bake that draws nothing leaves empty meshes rather
  // than the previous ones. Bake also relies on it, as its separate writers start at vertex 0.
  if (particlesOut != nullptr) particlesOut->Clear();
  if (trailsOut != nullptr) trailsOut->Clear();
  return Bake(particlesOut, trailsOut, {}, useTransform, nullptr);
}

ParticleSystemRenderer::Appended ParticleSystemRenderer::BakeMeshesInto(engine::Mesh& target,
                                                                        const Into& particles,
                                                                        const Into& trails,
                                                                        bool useTransform) {
  Appended added;
  // Passing `added` is what selects appending in Bake. The target is not cleared, and both parts
  // point at the same mesh.
  Bake(particles.wanted ? &target : nullptr, trails.wanted ? &target : nullptr,
       {particles.matrix, trails.matrix}, useTransform, &added);
  return added;
}

ParticleSystemRenderer::Baked ParticleSystemRenderer::Bake(engine::Mesh* particlesOut,
                                                           engine::Mesh* trailsOut,
                                                           std::array<const Matrix4x4*, 2> into,
                                                           bool useTransform, Appended* added) {
  const auto* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr) return {};
  const auto particles = system->particles();
  const auto trailStates = system->trailStates();

  Mesh* quads = renderMode == ParticleSystemRenderMode::None ? nullptr : particlesOut;
  std::size_t perParticle = 4;
  std::size_t indicesPerParticle = 6;
  if (quads != nullptr && renderMode == ParticleSystemRenderMode::Mesh) {
    if (mesh == nullptr || !UsableParticleMesh()) {
      quads = nullptr;
    } else {
      perParticle = mesh->vertices.size();
      indicesPerParticle = mesh->triangles.size();
    }
  }
  // Too many vertices drop the particles altogether instead of cutting the mesh short; trails are
  // judged on their own below.
  if (quads != nullptr && particles.size() * perParticle > Mesh::kMaxVertices) quads = nullptr;
  constexpr std::size_t kMost = (ParticleTrail::kMaxPoints + 1) * 2;
  Mesh* strips = system->trails.enabled ? trailsOut : nullptr;
  // Tested with the longest possible trail for each particle, before real lengths are counted:
  // 1000 particles count as 34,000 vertices however short their trails are.
  if (strips != nullptr && particles.size() * kMost > Mesh::kMaxVertices) strips = nullptr;
  Baked baked{quads != nullptr, false};
  if (quads == nullptr && strips == nullptr) return baked;

  const bool local = system->main.simulationSpace == ParticleSystemSimulationSpace::Local;
  // Only local particles need placing; those of the other simulation spaces are baked as they are,
  // even with useTransform.
  const Matrix4x4 place = useTransform && local ? Turned(*system) : Matrix4x4::Identity();
  const bool placed = !place.isIdentity();
  const float sizeScale = useTransform && local ? SizeScale(place) : 1.0F;
  // Every particle gives a quad (or mesh), every trail of n points 2n vertices and n - 1
  // segments of two triangles: the lists are sized for exactly that once.
  const std::size_t quadVertices = quads != nullptr ? particles.size() * perParticle : 0;
  const std::size_t quadIndices = quads != nullptr ? particles.size() * indicesPerParticle : 0;
  std::size_t points = 0;
  std::size_t segments = 0;
  if (strips != nullptr) {
    // This runs over the trail states while the writing loop runs over the particles, so both
    // lists must have the same length and order. The test for a usable trail has to match
    // `trailed` below, or the writer would miss its reserved room.
    for (const ParticleTrail& trail : trailStates) {
      if (!trail.active || trail.count == 0) continue;
      // The extra point is the head, at the particle's present position. A trail of 3 laid points
      // thus has 4 points, 8 vertices, 3 segments and 18 indices.
      points += trail.count + 1U;
      segments += trail.count;
    }
  }
  // Appending, both go into the one target, the trails' after the particles'; otherwise each
  // into its own cleared mesh.
  MeshWriter quad;
  MeshWriter strip;
  if (added != nullptr) {
    // When both parts are drawn the two pointers are the same mesh, so either names the target.
    Mesh& target = quads != nullptr ? *quads : *strips;
    const std::size_t vertex = target.vertices.size();
    const std::size_t index = target.triangles.size();
    // One Grow for both parts: a second one could move the lists and leave the first writer's
    // pointers dangling.
    MeshWriter::Grow(target, quadVertices + points * 2, quadIndices + segments * 6);
    quad = MeshWriter::At(target, vertex, index, into[0]);
    // With 100 vertices already in the target and 10 billboards, the quads take vertices 100 to
    // 139 and the trails start at 140.
    strip = MeshWriter::At(target, vertex + quadVertices, index + quadIndices, into[1]);
    *added = {static_cast<std::uint32_t>(quadVertices), static_cast<std::uint32_t>(quadIndices),
              static_cast<std::uint32_t>(points * 2), static_cast<std::uint32_t>(segments * 6)};
  } else {
    if (quads != nullptr) {
      MeshWriter::Grow(*quads, quadVertices, quadIndices);
      quad = MeshWriter::At(*quads, 0, 0, nullptr);
    }
    if (strips != nullptr) {
      MeshWriter::Grow(*strips, points * 2, segments * 6);
      strip = MeshWriter::At(*strips, 0, 0, nullptr);
    }
  }

  const auto& module = system->trails;
  // Constant width and colour are the common case: worked out once per trail, not per point.
  const bool constantWidth = module.widthOverTrail.mode == MinMaxCurve::Mode::Constant ||
                             module.widthOverTrail.mode == MinMaxCurve::Mode::TwoConstants;
  // Two colours count as constant too, because the place between them is drawn once per trail and
  // does not change along it.
  const bool constantColor = module.colorOverTrail.mode == MinMaxGradient::Mode::Color ||
                             module.colorOverTrail.mode == MinMaxGradient::Mode::TwoColors;
  const bool trailBetween = module.widthOverTrail.between() || module.colorOverTrail.between();
  // World-space trails of a local system: laid in world space, so baked in world coordinates.
  const bool worldTrails = system->worldSpaceTrails();
  // The full matrix, position included, unlike `place`: laid points are already in world space and
  // only the head still has to be brought there.
  const Matrix4x4 headToWorld = worldTrails ? system->SimulationToWorld() : Matrix4x4::Identity();
  // Colours and sizes first, in a loop of their own: each particle's curve and gradient lookups
  // are a chain of divisions that, between the long writes of the walk below, would run one at
  // a time; here those of many particles overlap.
  const bool tinted = quads != nullptr || module.inheritParticleColor;
  // A member, so its storage is kept between bakes. Without `tinted` its entries may be left over
  // from an earlier bake, and nothing below reads them then.
  looks_.resize(particles.size());
  if (tinted) {
    for (std::size_t i = 0; i < particles.size(); ++i) {
      looks_[i] = {system->CurrentColor(particles[i]),
                   quads != nullptr ? system->CurrentSize(particles[i]) : 0.0F};
    }
  }
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const Particle& p = particles[i];
    const ParticleTrail& trail = trailStates[i];
    const bool trailed = strips != nullptr && trail.active && trail.count > 0;
    if (quads == nullptr && !trailed) continue;
    const Color color = tinted ? looks_[i].color : Color{1, 1, 1, 1};
    const Vector3 center = placed ? place.MultiplyPoint3x4(p.position) : p.position;
    if (quads != nullptr) {
      const float half = looks_[i].size * 0.5F * sizeScale;
      const Color32 color32 = ToColor32(color);
      const UvRect uv = FrameOf(*system, p);
      // Negated so that positive degrees turn clockwise with +x right and +y up: at 90, c is 0 and
      // s is -1, and the quad's up axis points to +x.
      const float angle = -p.rotation * kDegrees;
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      switch (renderMode) {
        case ParticleSystemRenderMode::Billboard:
        case ParticleSystemRenderMode::VerticalBillboard:
          PushQuad(quad, center, Vector3{c, s, 0} * half, Vector3{-s, c, 0} * half, uv, color32);
          break;
        // Lies flat in the x-z plane, with +z as its up axis when not rotated.
        case ParticleSystemRenderMode::HorizontalBillboard:
          PushQuad(quad, center, Vector3{c, 0, s} * half, Vector3{-s, 0, c} * half, uv, color32);
          break;
        case ParticleSystemRenderMode::Stretch: {
          const Vector3 v = place.MultiplyVector(p.velocity);
          const float speed = Length(v);
          const Vector3 along = speed > 0.0F ? v * (1.0F / speed) : Vector3{0, 1, 0};
          // Half the length, like `half` for the width. Size 1, lengthScale 2, speed 4 and
          // velocityScale 0.5 give 0.5 * 2 + 4 * 0.5 * 0.5 = 2, a quad 4 long and 1 wide. The
          // particle's rotation plays no part, as the velocity sets the direction.
          const float length = half * lengthScale + speed * velocityScale * 0.5F;
          PushQuad(quad, center, Vector3{along.y, -along.x, 0} * half, along * length, uv, color32);
          break;
        }
        case ParticleSystemRenderMode::Mesh: {
          const std::uint32_t first = quad.next;
          // Back to the full size, since mesh vertices are multiplied by it directly rather than
          // used as half extents. The mesh brings its own UVs, so the sheet frame is not used;
          // they must be absent or one per vertex.
          const float scale = half * 2.0F;
          for (std::size_t k = 0; k < mesh->vertices.size(); ++k) {
            const Vector3 v = mesh->vertices[k];
            quad.Vertex(center + Vector3{(v.x * c - v.y * s) * scale, (v.x * s + v.y * c) * scale,
                                         v.z * scale},
                        mesh->uv.empty() ? Vector2{0, 0} : mesh->uv[k], color32);
          }
          for (const std::uint32_t k : mesh->triangles) *quad.index++ = first + k;
          break;
        }
        // Not reached, because `quads` is null in this mode; it keeps the switch complete.
        case ParticleSystemRenderMode::None:
          break;
      }
    }
    if (!trailed) continue;

    const Color tint = module.inheritParticleColor ? color : Color{1, 1, 1, 1};
    const float lerp = trailBetween ? ParticleSystem::ParticleRandom(p.randomSeed, 91U) : 0.0F;
    // The width is not multiplied by sizeScale: it is in units even where the points are scaled by
    // `place`.
    const float fixedHalf = module.widthOverTrail.Evaluate(0.0F, lerp) * 0.5F;
    const Color32 fixedColor = ToColor32(module.colorOverTrail.Evaluate(0.0F, lerp) * tint);
    // Points from the head (the particle) back to the tail, each placed once as the walk
    // reaches it.
    const std::size_t n = trail.count + 1U;
    const bool placePoints = placed && !worldTrails;
    // Laid points sit in a ring with the oldest at `first`. With first 14 and count 5, k = 1 reads
    // slot 18 % 16 = 2, the newest, and k = 5 reads slot 14, the oldest. k = 0 would be one past
    // the newest, so the head comes from the particle instead.
    const auto point = [&](std::size_t k) {
      const Vector3 laid =
          trail.points[(trail.first + trail.count - k) % ParticleTrail::kMaxPoints];
      return placePoints ? place.MultiplyPoint3x4(laid) : laid;
    };
    Vector3 current = worldTrails ? headToWorld.MultiplyPoint3x4(p.position) : center;
    Vector3 previous = current;
    const std::uint32_t first = strip.next;
    // A trail that gets here has at least one laid point, so n is 2 or more and the division is
    // sound. Four points get u of 0, 1/3, 2/3 and 1.
    const float step = 1.0F / static_cast<float>(n - 1U);
    for (std::size_t k = 0; k < n; ++k) {
      const bool last = k + 1 == n;
      const Vector3 next = last ? current : point(k + 1);
      // Each point faces the next one towards the tail; the last has none and keeps the direction
      // of the segment before it.
      Vector3 along = last ? current - previous : next - current;
      float length = Length(along);
      if (length <= 0.0F) {
        along = {0, 1, 0};
        length = 1.0F;
      }
      const float u = static_cast<float>(k) * step;
      const float half = constantWidth ? fixedHalf : module.widthOverTrail.Evaluate(u, lerp) * 0.5F;
      const float scale = half / length;
      // The direction turned a quarter in the x-y plane; dividing by its length in `scale` leaves
      // exactly half the width to each side.
      const Vector3 side{-along.y * scale, along.x * scale, 0};
      const Color32 pointColor =
          constantColor ? fixedColor : ToColor32(module.colorOverTrail.Evaluate(u, lerp) * tint);
      strip.Vertex(current + side, {u, 1}, pointColor);
      strip.Vertex(current - side, {u, 0}, pointColor);
      previous = current;
      current = next;
    }
    // Neighbouring segments share the two vertices of the point between them. For segment k, a and
    // a + 1 are the pair nearer the head, a + 2 and a + 3 the pair nearer the tail.
    for (std::uint32_t k = 0; k + 1 < n; ++k) {
      const std::uint32_t a = first + k * 2;
      for (const std::uint32_t d : {0U, 1U, 3U, 3U, 2U, 0U}) *strip.index++ = a + d;
    }
  }
  baked.trails = strips != nullptr && points > 0;
  return baked;
}

}  // namespace engine
