/*
 * Advances 10,000 endless yoyo moves by one frame per iteration, once through TweenService and
 * once in a hand-written loop, and prints the ratio of the medians. Both sides derive the same
 * targets and durations from the object's index, so they do the same motion. The service side also
 * leaves its allocations per frame in a global, which main prints after the runs.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/tween_service.hpp"
#include "support/allocation_count.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kTweens = 10'000;
constexpr double kFrame = 1.0 / 60.0;
// Stays at -1 until the service benchmark has run. Each run overwrites it, so main prints the last
// run's figure.
double allocationsPerFrame = -1;

// Durations from 0.5 to 1.1 s, so that neither side divides by a constant.
double Duration(int i) { return 0.5 + 0.1 * (i % 7); }

// A grid of 100 columns, 10 units apart.
engine::Vector3 Target(int i) {
  // Object 250 gets column 50 and row 2, so its target is (500, 20, 0).
  const int column = i % 100;
  const int row = i / 100;
  return {static_cast<float>(column) * 10.0F, static_cast<float>(row) * 10.0F, 0.0F};
}

// The pointers refer to objects of the given engine, which has to outlive their use.
std::vector<engine::Transform*> MakeTransforms(engine::Engine& engine) {
  std::vector<engine::Transform*> transforms;
  transforms.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) transforms.push_back(&engine.CreateGameObject("T").transform());
  return transforms;
}

// 10,000 endless yoyo position tweens eased out-quad, advanced one frame per iteration.
void BM_TweenServiceFrame(benchmark::State& state) {
  engine::Engine engine;
  const std::vector<engine::Transform*> transforms = MakeTransforms(engine);
  engine::TweenService service;
  for (int i = 0; i < kTweens; ++i) {
    service.LocalMove(*transforms[static_cast<std::size_t>(i)], Target(i), Duration(i))
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  service.Update(kFrame, kFrame);  // the start pass reads the start values
  // Read after the start pass, so that building and starting the tweens is not counted as a
  // frame's cost.
  const std::int64_t before = bench_support::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    service.Update(kFrame, kFrame);
    ++frames;
    benchmark::ClobberMemory();
  }
  allocationsPerFrame = static_cast<double>(bench_support::AllocationCount() - before) /
                        static_cast<double>(std::max<std::int64_t>(frames, 1));
  // Endless tweens must all still be active; with fewer, the frames timed would have done less
  // work than the baseline's.
  if (service.activeCount() != kTweens) state.SkipWithError("tweens ended");
}
BENCHMARK(BM_TweenServiceFrame)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// The same motion written by hand: per object its start, change and clock, the liveness check
// of the target, the yoyo pass, the out-quad curve and the transform write.
struct PlainMove {
  engine::WeakRef<engine::Transform> target;
  engine::Vector3 from;
  engine::Vector3 change;
  double perSecond = 1;  // the reciprocal of the duration
  double elapsed = 0;
};

void BM_PlainEasedLoop(benchmark::State& state) {
  engine::Engine engine;
  const std::vector<engine::Transform*> transforms = MakeTransforms(engine);
  std::vector<PlainMove> moves;
  moves.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    engine::Transform* t = transforms[static_cast<std::size_t>(i)];
    // The start and the change are read once here, so the writes in the loop do not feed back into
    // the motion.
    moves.push_back({t, t->localPosition(), Target(i) - t->localPosition(), 1.0 / Duration(i), 0});
  }
  for (auto _ : state) {
    for (PlainMove& move : moves) {
      engine::Transform* t = move.target.Get();
      if (t == nullptr) continue;
      move.elapsed += kFrame;
      // With a duration of 0.5 s, 0.625 s elapsed scales to 1.25: one whole pass and a fraction of
      // 0.25. Pass 1 is odd and runs backwards, so the fraction becomes 0.75, which eases to 1 -
      // 0.25 * 0.25 = 0.9375 of the change.
      const double scaled = move.elapsed * move.perSecond;
      const double passes = std::floor(scaled);
      double fraction = scaled - passes;
      if (static_cast<std::int64_t>(passes) % 2 == 1) fraction = 1.0 - fraction;
      const auto u = static_cast<float>(fraction);
      const float eased = 1.0F - (1.0F - u) * (1.0F - u);
      t->set_localPosition(move.from + move.change * eased);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainEasedLoop)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("tweens.frame_vs_plain", bench_support::Median("BM_TweenServiceFrame"),
                            bench_support::Median("BM_PlainEasedLoop"), 1.5);
  bench_support::PrintFigure("tweens.allocations_per_frame", allocationsPerFrame, "allocations");
  return 0;
}
