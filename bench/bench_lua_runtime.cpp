// Creating a runtime against a large binding surface, against creating an empty one in the same
// run: with the classes bound from an index on first use, the size of the surface should not
// show. Teardown is left out of the timing on every side.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/binding_surface.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/runtime.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr std::size_t kClasses = 200;

// A class of the size of an ordinary bound one: a constructor, methods, a field, a static.
template <std::size_t N>
struct Synthetic {
  int value = static_cast<int>(N);
  int Get() const { return value; }
  void Set(int v) { value = v; }
  int Add(int a, int b) const { return value + a + b; }
  static int Make() { return static_cast<int>(N); }
};

const std::array<std::string, kClasses>& Names() {
  static const auto names = [] {
    std::array<std::string, kClasses> all;
    for (std::size_t i = 0; i < kClasses; ++i) all[i] = "Synthetic" + std::to_string(i);
    return all;
  }();
  return names;
}

template <std::size_t N>
void BindSynthetic(lua::Registry& registry) {
  using T = Synthetic<N>;
  lua::ClassBinding<T>(registry, Names()[N])
      .template Constructor<>()
      .Method("Get", &T::Get)
      .Method("Set", &T::Set)
      .Method("Add", &T::Add)
      .Field("value", &T::value)
      .StaticMethod("Make", &T::Make);
}

template <std::size_t... N>
std::array<lua::Binding, kClasses> MakeIndex(std::index_sequence<N...>) {
  return {lua::Bind<Synthetic<N>>(&BindSynthetic<N>, Names()[N])...};
}

template <std::size_t... N>
std::array<lua::Runtime::Binder, kClasses> MakeBinders(std::index_sequence<N...>) {
  return {&BindSynthetic<N>...};
}

const std::array<lua::Binding, kClasses>& Index() {
  static const auto index = MakeIndex(std::make_index_sequence<kClasses>{});
  return index;
}

const std::array<lua::Runtime::Binder, kClasses>& Binders() {
  static const auto binders = MakeBinders(std::make_index_sequence<kClasses>{});
  return binders;
}

// Runtimes are kept and freed in batches, out of the timing: freeing one right before making
// the next lets the allocator's reuse of its blocks decide the figure.
template <class Make>
void Create(benchmark::State& state, Make make) {
  constexpr std::size_t kBatch = 64;
  std::vector<std::unique_ptr<lua::Runtime>> made;
  made.reserve(kBatch);
  for (auto _ : state) {
    made.push_back(make());
    benchmark::DoNotOptimize(made.back()->state());
    if (made.size() == kBatch) {
      state.PauseTiming();
      made.clear();
      state.ResumeTiming();
    }
  }
}

void BM_EmptyRuntime(benchmark::State& state) {
  Create(state, [] { return std::make_unique<lua::Runtime>(); });
}

void BM_Runtime200Classes(benchmark::State& state) {
  const std::span<const lua::Binding> index = Index();
  Create(state, [index] { return std::make_unique<lua::Runtime>(index); });
}

// The same surface bound eagerly, for what binding on first use saves.
void BM_Runtime200ClassesBoundAtOnce(benchmark::State& state) {
  const std::span<const lua::Runtime::Binder> binders = Binders();
  Create(state, [binders] { return std::make_unique<lua::Runtime>(binders); });
}

// The price of the first use of one class: a runtime, then one script that constructs it.
void BM_Runtime200ClassesFirstUse(benchmark::State& state) {
  const std::span<const lua::Binding> index = Index();
  Create(state, [index] {
    auto runtime = std::make_unique<lua::Runtime>(index);
    runtime->DoString("return Synthetic150():Get()", "first use");
    return runtime;
  });
}

void BM_EmptyRuntimeOneScript(benchmark::State& state) {
  Create(state, [] {
    auto runtime = std::make_unique<lua::Runtime>();
    runtime->DoString("return 150", "first use");
    return runtime;
  });
}

// The host's own surface, every class it binds declared in the index and none bound yet.
void BM_RuntimeWholeSurface(benchmark::State& state) {
  const std::span<const lua::Binding> index = BindingSurface();
  Create(state, [index] { return std::make_unique<lua::Runtime>(index); });
}

// The first use of a platform class of that surface: binding it on the way, then one script.
void BM_RuntimeWholeSurfaceFirstUse(benchmark::State& state) {
  const std::span<const lua::Binding> index = BindingSurface();
  Create(state, [index] {
    auto runtime = std::make_unique<lua::Runtime>(index);
    runtime->DoString("return Vector3(1, 2, 3).y", "first use");
    return runtime;
  });
}

#define RUNTIME_BENCHMARK(function)              \
  BENCHMARK(function)                            \
      ->Unit(benchmark::kMicrosecond)            \
      ->Repetitions(bench_support::kRepetitions) \
      ->ReportAggregatesOnly(true)

RUNTIME_BENCHMARK(BM_EmptyRuntime);
RUNTIME_BENCHMARK(BM_Runtime200Classes);
RUNTIME_BENCHMARK(BM_Runtime200ClassesBoundAtOnce);
RUNTIME_BENCHMARK(BM_EmptyRuntimeOneScript);
RUNTIME_BENCHMARK(BM_Runtime200ClassesFirstUse);
RUNTIME_BENCHMARK(BM_RuntimeWholeSurface);
RUNTIME_BENCHMARK(BM_RuntimeWholeSurfaceFirstUse);

}  // namespace

int main(int argc, char** argv) {
  const auto& reporter = bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("lua.runtime_create_200_classes",
                            bench_support::Median("BM_Runtime200Classes"),
                            bench_support::Median("BM_EmptyRuntime"), 1.2);
  bench_support::PrintRatio("lua.runtime_create_all_bound",
                            bench_support::Median("BM_RuntimeWholeSurface"),
                            bench_support::Median("BM_EmptyRuntime"), 1.2);
  const auto nanos = [&](const char* name) {
    return reporter.NanosPerIteration(bench_support::Median(name));
  };
  const double eager = nanos("BM_Runtime200ClassesBoundAtOnce");
  const double empty = nanos("BM_EmptyRuntime");
  if (eager > 0 && empty > 0) {
    bench_support::PrintFigure("lua.runtime_create_200_classes_bound_at_once", eager / empty, "x");
  }
  const double firstUse = nanos("BM_Runtime200ClassesFirstUse");
  const double oneScript = nanos("BM_EmptyRuntimeOneScript");
  if (firstUse > 0 && oneScript > 0) {
    bench_support::PrintFigure("lua.first_use_of_one_of_200_classes", (firstUse - oneScript) / 1000,
                               "us");
  }
  const double surfaceFirstUse = nanos("BM_RuntimeWholeSurfaceFirstUse");
  if (surfaceFirstUse > 0 && oneScript > 0) {
    bench_support::PrintFigure("lua.first_use_of_a_platform_class",
                               (surfaceFirstUse - oneScript) / 1000, "us");
  }
  return 0;
}
