/*
 * Measures what one engine frame costs with 10,000 behaviours that do nothing, against a bare loop
 * of virtual calls, and then with an idle render pipeline against the same frame without one. All
 * three benchmarks use the same object count, so their times per iteration compare directly.
 * RunAll has to finish before the ratios are printed, since these are taken from the medians it
 * gathers.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/camera.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/render_pipeline.hpp"
#include "support/plain_behaviour.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kBehaviours = 10'000;

class EmptyBehaviour : public engine::Behaviour {
 public:
  // The clobber is a compiler barrier that keeps the otherwise empty body from being optimised
  // away.
  void Update() override { benchmark::ClobberMemory(); }
};

// The baseline: one virtual Update per object and no engine around it.
void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<bench_support::PlainBehaviour>> objects;
  for (int i = 0; i < kBehaviours; ++i) objects.push_back(bench_support::MakeEmptyPlainBehaviour());
  for (auto _ : state) {
    for (const auto& object : objects) object->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualLoop)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_EngineFrame(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < kBehaviours; ++i)
    engine.CreateGameObject("Object").AddComponent<EmptyBehaviour>();
  // Stepped outside the timed loop so that one-time start work does not count towards a frame.
  engine.Step(1.0 / 60);  // the Start pass
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EngineFrame)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

// The same frame with the render pipeline installed as the host installs it, an interface
// camera in the scene and nothing looking: the frame must cost what it cost without drawing.
void BM_EngineFrameIdlePipeline(benchmark::State& state) {
  engine::Engine engine;
  // Declared after the engine it refers to, so it is destroyed first.
  engine::RenderPipeline pipeline(engine);
  engine.CreateGameObject("UICamera").AddComponent<engine::Camera>();
  for (int i = 0; i < kBehaviours; ++i)
    engine.CreateGameObject("Object").AddComponent<EmptyBehaviour>();
  engine.Step(1.0 / 60);
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    benchmark::ClobberMemory();
  }
  // The count also covers the untimed first step. A single drawn frame marks the run as failed,
  // because its time would no longer be that of an idle pipeline.
  if (pipeline.drawnFrameCount() != 0) state.SkipWithError("a frame nobody looked at was drawn");
}
BENCHMARK(BM_EngineFrameIdlePipeline)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("engine.frame_10k_behaviours", bench_support::Median("BM_EngineFrame"),
                            bench_support::Median("BM_PlainVirtualLoop"), 2.0);
  // The base here is the engine frame, not the bare loop, so the ratio isolates what the pipeline
  // and camera add.
  bench_support::PrintRatio("engine.frame_idle_pipeline_vs_none",
                            bench_support::Median("BM_EngineFrameIdlePipeline"),
                            bench_support::Median("BM_EngineFrame"), 1.05);
  return 0;
}
