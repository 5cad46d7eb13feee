#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kBehaviours = 10'000;

class EmptyBehaviour : public engine::Behaviour {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

// The baseline: what the frame would cost with nothing but the calls themselves.
class PlainBase {
 public:
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};

// Kept out of line so the loop really makes 10,000 calls, as the engine's frame does.
class PlainEmpty : public PlainBase {
 public:
  [[gnu::noinline]] void Update() override { benchmark::ClobberMemory(); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int i = 0; i < kBehaviours; ++i) objects.push_back(std::make_unique<PlainEmpty>());
  for (auto _ : state) {
    for (const auto& object : objects) {
      PlainBase* target = object.get();
      benchmark::DoNotOptimize(target);
      target->Update();
    }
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
  engine.Step(1.0 / 60);  // the Start pass
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EngineFrame)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("engine.frame_10k_behaviours", bench_support::Median("BM_EngineFrame"),
                            bench_support::Median("BM_PlainVirtualLoop"), 2.0);
  return 0;
}
