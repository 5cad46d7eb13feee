// Interface particles: ten systems of 1,000 particles with trails simulated and baked into one
// interface mesh per frame, against a plain loop that advances the same particles and writes
// the same vertices; and merging 1,000 meshes of 24 vertices with matrices against copying
// their vertices through the same matrices by hand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_renderer.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mesh.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/particle_system_renderer.hpp"
#include "platform/engine/rect_transform.hpp"
#include "support/allocation_count.hpp"
#include "support/ratio_reporter.hpp"
#include "uiparticles/karvo_particle_sort_layer.hpp"
#include "uiparticles/karvo_particle_sort_layer_updater.hpp"

namespace {

constexpr int kSystems = 10;
constexpr int kParticles = 1000;
constexpr float kLifetime = 1.0F;
constexpr float kDt = 1.0F / 60.0F;
// Twenty times 9.81, to match the gravityModifier of 20 that Configure sets for the engine's
// systems.
constexpr float kGravity = -9.81F * 20.0F;
constexpr float kMinDistance = 2.0F;
constexpr float kTrailLife = 0.25F;
// Stays -1 until BM_BakeSortLayer has run; main prints the figure only from zero up.
std::int64_t steadyAllocations = -1;

// The effect both sides draw: particles rising at 80 units a second under gravity, shrinking to
// 0.3 of 8 units and fading from yellow to red, each with a trail a quarter of its life long.
void Configure(engine::ParticleSystem& s, std::uint32_t seed) {
  // Stopped and cleared before the settings change, and played again only after the last of them,
  // so no particle starts with half of the setup.
  s.Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  s.randomSeed = seed;
  s.main.maxParticles = kParticles;
  s.main.startLifetime = kLifetime;
  s.main.startSpeed = 80.0F;
  s.main.startSize = 8.0F;
  s.main.gravityModifier = 20.0F;
  // 1,000 a second over a life of one second keeps about 1,000 alive, which is also the maximum
  // set above.
  s.emission.rateOverTime = static_cast<float>(kParticles) / kLifetime;
  s.shape.shapeType = engine::ParticleSystemShapeType::Edge;
  s.shape.radius = 50.0F;
  s.colorOverLifetime.enabled = true;
  s.colorOverLifetime.color.mode = engine::MinMaxGradient::Mode::Gradient;
  s.colorOverLifetime.color.gradient.SetKeys({{{1, 0.9F, 0.2F, 1}, 0}, {{1, 0.1F, 0.1F, 1}, 1}},
                                             {{1, 0}, {0, 1}});
  s.sizeOverLifetime.enabled = true;
  s.sizeOverLifetime.size.mode = engine::MinMaxCurve::Mode::Curve;
  s.sizeOverLifetime.size.curve = engine::AnimationCurve::Linear(0, 1, 1, 0.3F);
  s.trails.enabled = true;
  s.trails.minVertexDistance = kMinDistance;
  s.trails.lifetime = kTrailLife;
  s.trails.widthOverTrail = 2.0F;
  s.Play();
}

void BM_BakeSortLayer(benchmark::State& state) {
  engine::Engine engine;
  auto& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& layerObject = engine.CreateGameObject("Layer");
  layerObject.transform().SetParent(&canvas.transform(), false);
  layerObject.AddComponent<engine::RectTransform>();
  auto& layer = layerObject.AddComponent<karvo::ui_extensions::KarvoParticleSortLayer>();
  const auto material = engine::Material::Create("Sparks");
  const auto trail = engine::Material::Create("Trail");
  for (int i = 0; i < kSystems; ++i) {
    auto& fx = engine.CreateGameObject("Fx");
    fx.transform().SetParent(&layerObject.transform(), false);
    // Seeds 1 to 10 make the systems differ from each other but repeat from run to run.
    Configure(fx.AddComponent<engine::ParticleSystem>(), static_cast<std::uint32_t>(i + 1));
    auto& renderer = fx.AddComponent<engine::ParticleSystemRenderer>();
    renderer.sharedMaterial = material;
    renderer.trailMaterial = trail;
  }
  layer.RefreshParticles();
  // The step comes first so that the bake sees the particles of the same frame.
  const auto frame = [&] {
    engine.Step(kDt);
    karvo::ui_extensions::KarvoParticleSortLayerUpdater::Refresh();
  };
  // 180 frames of 1/60 s are three seconds, or three lifetimes.
  for (int i = 0; i < 180; ++i) frame();  // past a whole lifetime: the steady state
  const std::int64_t before = bench_support::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
    benchmark::DoNotOptimize(
        layerObject.GetComponent<engine::CanvasRenderer>()->mesh().vertices.data());
  }
  // Whole-number division: 50 allocations over 100 frames print as 0. The maximum keeps the
  // divisor from being zero.
  steadyAllocations =
      (bench_support::AllocationCount() - before) / std::max<std::int64_t>(1, frames);
  state.counters["vertices"] = static_cast<double>(layer.bakedMesh()->vertices.size());
}
BENCHMARK(BM_BakeSortLayer)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The same particles by hand: structure of arrays, analytic motion under gravity, the gradient
// and size curve evaluated inline, trails in fixed rings, and the quads and strips written into
// one mesh whose memory is kept; then copied to a canvas renderer's mesh as the layer does.
struct PlainTrail {
  // A ring of 16 points, oldest at first and newest at (first + count - 1) % 16. A trail of a
  // quarter second covers about 15 steps of 1/60 s, so there is room for a point on every step.
  float x[16];
  float y[16];
  float age[16];
  int first = 0;
  int count = 0;
};

void BM_PlainParticles(benchmark::State& state) {
  const int n = kSystems * kParticles;
  std::vector<float> px(n), py(n), vx(n), vy(n), age(n);
  std::vector<PlainTrail> trails(static_cast<std::size_t>(n));
  // Each particle's colour, for its quad and its trail (which takes the particle's colour).
  std::vector<engine::Color32> tint(static_cast<std::size_t>(n));
  engine::Mesh mesh;
  engine::Mesh shown;
  const auto respawn = [&](std::size_t i) {
    // Spreads the particles over the same 100 units as the edge shape: i % 97 runs from 0 to 96,
    // which gives x from -50 to 50.
    px[i] = (static_cast<float>(i % 97) / 48.0F - 1.0F) * 50.0F;
    py[i] = 0.0F;
    vx[i] = 0.0F;
    vy[i] = 80.0F;
    age[i] = 0.0F;
    // The old points must go, because their ages belong to the former life: against an age
    // restarted at 0 they would not expire. first can stay, as an empty ring may begin at any
    // slot.
    trails[i].count = 0;
  };
  // Staggered ages, as a system emitting steadily has them: the first lifetime out of step with
  // the rest is left behind in the warm-up, as the layer's is.
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    respawn(i);
    // Particle 250 of each thousand starts at age 0.25, for example, so about 17 particles respawn
    // per frame instead of all at once.
    age[i] = kLifetime * static_cast<float>(i % kParticles) / kParticles;
  }
  const auto frame = [&] {
    mesh.Clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      age[i] += kDt;
      if (age[i] >= kLifetime) respawn(i);
      px[i] += vx[i] * kDt;
      // Uses the velocity from before this step, so it must precede the line that updates it;
      // together they are exact for constant acceleration. From vy = 80 the first step rises 1.333
      // - 0.027 = 1.306 units and leaves vy at 76.73.
      py[i] += vy[i] * kDt + 0.5F * kGravity * kDt * kDt;
      vy[i] += kGravity * kDt;
      PlainTrail& t = trails[i];
      // Points lie in order of age, so dropping from the oldest end can stop at the first one
      // young enough.
      while (t.count > 0 && age[i] - t.age[t.first] > kTrailLife * kLifetime) {
        t.first = (t.first + 1) % 16;
        --t.count;
      }
      // Adding 16 keeps the index from going negative: first = 0 and count = 0 give 15. That slot
      // holds no live point, but the count test below then decides alone.
      const int last = (t.first + t.count - 1 + 16) % 16;
      const float dx = px[i] - t.x[last];
      const float dy = py[i] - t.y[last];
      if (t.count == 0 || std::sqrt(dx * dx + dy * dy) >= kMinDistance) {
        // A full ring gives up its oldest point, since the new one would otherwise land on the
        // slot at first.
        if (t.count == 16) {
          t.first = (t.first + 1) % 16;
          --t.count;
        }
        const int slot = (t.first + t.count) % 16;
        t.x[slot] = px[i];
        t.y[slot] = py[i];
        t.age[slot] = age[i];
        ++t.count;
      }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      const float u = age[i] / kLifetime;
      // Half of the 8-unit size, shrinking to 0.3 of it: 4 at birth and 1.2 at the end of life.
      const float half = 4.0F * (1.0F - 0.7F * u);
      // The gradient of Configure written out as straight lines over u. The trail pass below reads
      // tint, so this loop has to run first.
      tint[i] = engine::ToColor32({1, 0.9F - 0.8F * u, 0.2F - 0.1F * u, 1 - u});
      engine::AddQuad(mesh, {px[i] - half, py[i] - half}, {px[i] + half, py[i] + half}, {0, 0},
                      {1, 1}, tint[i]);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      const PlainTrail& t = trails[i];
      const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
      float lx = px[i];
      float ly = py[i];
      // Goes from the particle back to its oldest point. k = 0 is the particle itself and k =
      // t.count the slot at first; with first = 14 and count = 4 the points come from slots 1, 0,
      // 15, 14.
      for (int k = 0; k <= t.count; ++k) {
        const int slot = (t.first + t.count - k + 16) % 16;
        const float x = k == 0 ? px[i] : t.x[slot];
        const float y = k == 0 ? py[i] : t.y[slot];
        float ax = x - lx;
        float ay = y - ly;
        const float length = std::sqrt(ax * ax + ay * ay);
        // Always so at k = 0, where the point is compared with itself, and again at k = 1 when a
        // point was laid this frame. A fixed upward direction avoids dividing by zero.
        if (length <= 0.0F) {
          ax = 0;
          ay = 1;
        } else {
          ax /= length;
          ay /= length;
        }
        const engine::Color32 color = tint[i];
        // (-ay, ax) is the unit direction turned by a quarter, so the two vertices lie one unit to
        // either side and the strip is 2 wide, like widthOverTrail.
        mesh.vertices.push_back({x - ay, y + ax, 0});
        mesh.vertices.push_back({x + ay, y - ax, 0});
        // t.count is at least 1 here, because the motion loop lays a point whenever a trail is
        // empty.
        const float v = static_cast<float>(k) / static_cast<float>(t.count);
        mesh.uv.push_back({v, 1});
        mesh.uv.push_back({v, 0});
        mesh.colors.push_back(color);
        mesh.colors.push_back(color);
        lx = x;
        ly = y;
      }
      // One quad between each two neighbouring pairs: 3 points plus the particle give 4 pairs, 8
      // vertices, 3 quads and 18 indices.
      for (std::uint32_t k = 0; k + 1 <= static_cast<std::uint32_t>(t.count); ++k) {
        const std::uint32_t a = first + k * 2;
        for (const std::uint32_t d : {0U, 1U, 3U, 3U, 2U, 0U}) mesh.triangles.push_back(a + d);
      }
    }
    shown = mesh;
  };
  for (int i = 0; i < 180; ++i) frame();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(shown.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}
BENCHMARK(BM_PlainParticles)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

constexpr int kMeshes = 1000;
constexpr int kMeshVertices = 24;

// inputs holds pointers into meshes. Moving the struct keeps them valid, but a copy would still
// point at the meshes of the original, and resizing meshes could leave them dangling.
struct MergeInput {
  std::vector<engine::Mesh> meshes;
  std::vector<engine::CombineInstance> inputs;
};

MergeInput MakeInputs() {
  MergeInput made;
  made.meshes.resize(kMeshes);
  for (int m = 0; m < kMeshes; ++m) {
    engine::Mesh& mesh = made.meshes[static_cast<std::size_t>(m)];
    for (int v = 0; v < kMeshVertices; ++v) {
      // A grid 4 wide and 6 high: vertex 23 lies at (3, 5).
      mesh.vertices.push_back(
          {static_cast<float>(v % 4), std::floor(static_cast<float>(v) / 4.0F), 0.5F});
      mesh.uv.push_back({static_cast<float>(v) / kMeshVertices, 0.5F});
      mesh.colors.push_back({255, 255, 255, 255});
    }
    // Six separate quads of four consecutive vertices, the last starting at 20, for 36 indices per
    // mesh.
    for (std::uint32_t q = 0; q + 3 < kMeshVertices; q += 4) {
      for (const std::uint32_t d : {0U, 1U, 2U, 2U, 3U, 0U}) mesh.triangles.push_back(q + d);
    }
  }
  for (int m = 0; m < kMeshes; ++m) {
    const auto at = static_cast<float>(m);
    made.inputs.push_back(
        {&made.meshes[static_cast<std::size_t>(m)], 0,
         engine::Matrix4x4::Translate({at, at * 0.5F, 0}) * engine::Matrix4x4::Scale({2, 2, 1})});
  }
  return made;
}

void BM_CombineMeshes(benchmark::State& state) {
  const MergeInput made = MakeInputs();
  engine::Mesh result;
  for (auto _ : state) {
    result.CombineMeshes(made.inputs, true, true);
    benchmark::DoNotOptimize(result.vertices.data());
  }
}
BENCHMARK(BM_CombineMeshes)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// By hand: every vertex through its matrix, UVs, colours and offset indices copied, bounds
// worked out, into kept memory; each list sized once per input and written with plain stores
// or one copy of its bytes.
void BM_CopyMeshesByHand(benchmark::State& state) {
  const MergeInput made = MakeInputs();
  engine::Mesh result;
  for (auto _ : state) {
    result.Clear();
    for (const engine::CombineInstance& input : made.inputs) {
      const engine::Mesh& from = *input.mesh;
      // Taken before the lists grow: it is where this input's vertices begin and what its indices
      // are shifted by. For the third input base is 48, so index 5 becomes 53.
      const std::size_t base = result.vertices.size();
      const std::size_t count = from.vertices.size();
      result.vertices.resize(base + count);
      result.uv.resize(base + count);
      result.colors.resize(base + count);
      for (std::size_t v = 0; v < count; ++v) {
        result.vertices[base + v] = input.transform.MultiplyPoint3x4(from.vertices[v]);
      }
      // Copying raw bytes relies on both meshes storing the same plain element type, and on from
      // having as many UVs and colours as vertices, which MakeInputs ensures.
      std::memcpy(result.uv.data() + base, from.uv.data(), count * sizeof(engine::Vector2));
      std::memcpy(result.colors.data() + base, from.colors.data(), count * sizeof(engine::Color32));
      const std::size_t at = result.triangles.size();
      result.triangles.resize(at + from.triangles.size());
      for (std::size_t k = 0; k < from.triangles.size(); ++k) {
        result.triangles[at + k] = static_cast<std::uint32_t>(base) + from.triangles[k];
      }
    }
    result.RecalculateBounds();
    benchmark::DoNotOptimize(result.vertices.data());
  }
}
BENCHMARK(BM_CopyMeshesByHand)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  using bench_support::Median;
  // Has to come before the rest: the medians and steadyAllocations exist only once the benchmarks
  // have run.
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("particles.bake_vs_plain", Median("BM_BakeSortLayer"),
                            Median("BM_PlainParticles"), 1.5);
  if (steadyAllocations >= 0) {
    bench_support::PrintFigure("particles.bake_steady_allocations",
                               static_cast<double>(steadyAllocations), "per frame");
  }
  bench_support::PrintRatio("mesh.combine_vs_copy", Median("BM_CombineMeshes"),
                            Median("BM_CopyMeshesByHand"), 1.3);
  return 0;
}
