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

struct UvRect {
  Vector2 min{0, 0};
  Vector2 max{1, 1};
};

UvRect FrameOf(const ParticleSystem& system, const Particle& p) {
  const auto& sheet = system.textureSheetAnimation;
  if (!sheet.enabled) return {};
  const float frame =
      std::clamp(sheet.frameOverTime.Evaluate(p.normalizedAge(),
                                              ParticleSystem::ParticleRandom(p.randomSeed, 77U)),
                 0.0F, 1.0F);
  const int cycles = std::clamp(sheet.cycleCount, 1, 1024);
  if (sheet.mode == ParticleSystemAnimationMode::Sprites) {
    const int count = sheet.spriteCount();
    if (count == 0) return {};
    const int index =
        std::min(count - 1, static_cast<int>(frame * static_cast<float>(count * cycles)) % count);
    const auto sprite = sheet.GetSprite(index);
    if (sprite == nullptr || sprite->texture() == nullptr || sprite->texture()->width() <= 0 ||
        sprite->texture()->height() <= 0) {
      return {};
    }
    const auto w = static_cast<float>(sprite->texture()->width());
    const auto h = static_cast<float>(sprite->texture()->height());
    const Rect& r = sprite->rect();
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
  const float v0 = 1.0F - static_cast<float>(row + 1) * dv;
  return {{static_cast<float>(column) * du, v0}, {static_cast<float>(column + 1) * du, v0 + dv}};
}

void PushQuad(Mesh& out, Vector3 center, Vector3 right, Vector3 up, const UvRect& uv,
              Color32 color) {
  const auto first = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.push_back(center - right - up);
  out.vertices.push_back(center - right + up);
  out.vertices.push_back(center + right + up);
  out.vertices.push_back(center + right - up);
  out.uv.push_back(uv.min);
  out.uv.push_back({uv.min.x, uv.max.y});
  out.uv.push_back(uv.max);
  out.uv.push_back({uv.max.x, uv.min.y});
  for (int i = 0; i < 4; ++i) out.colors.push_back(color);
  for (const std::uint32_t k : {0U, 1U, 2U, 2U, 3U, 0U}) out.triangles.push_back(first + k);
}

// Local-space particles baked with the transform are scaled and turned by it but stay relative to
// the system's position, which whoever places the bake adds.
Matrix4x4 Turned(const ParticleSystem& system) {
  Matrix4x4 place = system.SimulationToWorld();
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

std::shared_ptr<const Material> ParticleSystemRenderer::GetMaterial(int index) const noexcept {
  if (index == 0) return sharedMaterial;
  if (index == 1) return trailMaterial;
  return nullptr;
}

bool ParticleSystemRenderer::BakeMesh(engine::Mesh& out, bool useTransform) {
  out.Clear();
  const auto* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr || renderMode == ParticleSystemRenderMode::None) return false;
  const auto particles = system->particles();
  std::size_t perParticle = 4;
  if (renderMode == ParticleSystemRenderMode::Mesh) {
    if (mesh == nullptr) return false;
    if (mesh->vertices.size() > kMaxParticleMeshVertices || !mesh->IsWellFormed()) {
      if (!warnedMesh_) {
        warnedMesh_ = true;
        Log::Warning(
            fmt::format("ParticleSystemRenderer {}: the particle mesh is malformed or "
                        "has more than {} vertices; not drawn",
                        gameObject().name(), kMaxParticleMeshVertices));
      }
      return false;
    }
    perParticle = mesh->vertices.size();
  }
  if (particles.size() * perParticle > Mesh::kMaxVertices) return false;
  const bool local = system->main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Matrix4x4 place = useTransform && local ? Turned(*system) : Matrix4x4::Identity();
  const float sizeScale = useTransform && local ? SizeScale(place) : 1.0F;
  for (const Particle& p : particles) {
    const Vector3 center = place.MultiplyPoint3x4(p.position);
    const float half = system->CurrentSize(p) * 0.5F * sizeScale;
    const Color32 color = ToColor32(system->CurrentColor(p));
    const UvRect uv = FrameOf(*system, p);
    const float angle = -p.rotation * kDegrees;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    switch (renderMode) {
      case ParticleSystemRenderMode::Billboard:
      case ParticleSystemRenderMode::VerticalBillboard:
        PushQuad(out, center, Vector3{c, s, 0} * half, Vector3{-s, c, 0} * half, uv, color);
        break;
      case ParticleSystemRenderMode::HorizontalBillboard:
        PushQuad(out, center, Vector3{c, 0, s} * half, Vector3{-s, 0, c} * half, uv, color);
        break;
      case ParticleSystemRenderMode::Stretch: {
        const Vector3 v = place.MultiplyVector(p.velocity);
        const float speed = Length(v);
        const Vector3 along = speed > 0.0F ? v * (1.0F / speed) : Vector3{0, 1, 0};
        const float length = half * lengthScale + speed * velocityScale * 0.5F;
        PushQuad(out, center, Vector3{along.y, -along.x, 0} * half, along * length, uv, color);
        break;
      }
      case ParticleSystemRenderMode::Mesh: {
        const auto first = static_cast<std::uint32_t>(out.vertices.size());
        const float scale = half * 2.0F;
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
          const Vector3 v = mesh->vertices[i];
          out.vertices.push_back(center + Vector3{(v.x * c - v.y * s) * scale,
                                                  (v.x * s + v.y * c) * scale, v.z * scale});
          out.uv.push_back(mesh->uv.empty() ? Vector2{0, 0} : mesh->uv[i]);
          out.colors.push_back(color);
        }
        for (const std::uint32_t k : mesh->triangles) out.triangles.push_back(first + k);
        break;
      }
      case ParticleSystemRenderMode::None:
        break;
    }
  }
  return true;
}

bool ParticleSystemRenderer::BakeTrailsMesh(engine::Mesh& out, bool useTransform) {
  out.Clear();
  const auto* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr || !system->trails.enabled) return false;
  const auto particles = system->particles();
  const auto trails = system->trailStates();
  const bool local = system->main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Matrix4x4 place = useTransform && local ? Turned(*system) : Matrix4x4::Identity();
  constexpr std::size_t kMost = (ParticleTrail::kMaxPoints + 1) * 2;
  if (particles.size() * kMost > Mesh::kMaxVertices) return false;
  const auto& module = system->trails;
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const ParticleTrail& trail = trails[i];
    if (!trail.active || trail.count == 0) continue;
    const Particle& p = particles[i];
    const Color tint = module.inheritParticleColor ? system->CurrentColor(p) : Color{1, 1, 1, 1};
    const float lerp = ParticleSystem::ParticleRandom(p.randomSeed, 91U);
    // Constant width and colour are the common case: worked out once per trail, not per point.
    const bool constantWidth = module.widthOverTrail.mode == MinMaxCurve::Mode::Constant ||
                               module.widthOverTrail.mode == MinMaxCurve::Mode::TwoConstants;
    const bool constantColor = module.colorOverTrail.mode == MinMaxGradient::Mode::Color ||
                               module.colorOverTrail.mode == MinMaxGradient::Mode::TwoColors;
    const float fixedHalf = module.widthOverTrail.Evaluate(0.0F, lerp) * 0.5F;
    const Color32 fixedColor = ToColor32(module.colorOverTrail.Evaluate(0.0F, lerp) * tint);
    // Points from the head (the particle) back to the tail, placed once each.
    const std::size_t n = trail.count + 1U;
    std::array<Vector3, ParticleTrail::kMaxPoints + 1> at{};
    at[0] = place.MultiplyPoint3x4(p.position);
    for (std::size_t k = 1; k < n; ++k) {
      at[k] = place.MultiplyPoint3x4(
          trail.points[(trail.first + trail.count - k) % ParticleTrail::kMaxPoints]);
    }
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    const float step = 1.0F / static_cast<float>(n - 1U);
    for (std::size_t k = 0; k < n; ++k) {
      Vector3 along = k + 1 < n ? at[k + 1] - at[k] : at[k] - at[k > 0 ? k - 1 : 0];
      float length = Length(along);
      if (length <= 0.0F) {
        along = {0, 1, 0};
        length = 1.0F;
      }
      const float u = static_cast<float>(k) * step;
      const float half = constantWidth ? fixedHalf : module.widthOverTrail.Evaluate(u, lerp) * 0.5F;
      const float scale = half / length;
      const Vector3 side{-along.y * scale, along.x * scale, 0};
      const Color32 color =
          constantColor ? fixedColor : ToColor32(module.colorOverTrail.Evaluate(u, lerp) * tint);
      out.vertices.push_back(at[k] + side);
      out.vertices.push_back(at[k] - side);
      out.uv.push_back({u, 1});
      out.uv.push_back({u, 0});
      out.colors.push_back(color);
      out.colors.push_back(color);
    }
    for (std::uint32_t k = 0; k + 1 < n; ++k) {
      const std::uint32_t a = first + k * 2;
      for (const std::uint32_t d : {0U, 1U, 3U, 3U, 2U, 0U}) out.triangles.push_back(a + d);
    }
  }
  return !out.vertices.empty();
}

}  // namespace engine
