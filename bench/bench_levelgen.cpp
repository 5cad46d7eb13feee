// Generation time of the demo layouts (recoloured onto 12 kinds) and the clearability check's
// time on the same levels. Targets: the 300-tile layout under 5 ms per generation on one core,
// and growth from the small to the large layout no worse than quadratic.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "levelgen/clearability_check.hpp"
#include "levelgen/level_files.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kKinds = 12;
const char* const kLayouts[] = {"pyramid_small", "medium", "large"};

// The demo layouts of the source tree.
const engine::Vector3IntList& Layout(const std::string& name) {
  static std::map<std::string, engine::Vector3IntList> layouts;
  auto found = layouts.find(name);
  if (found == layouts.end()) {
    const auto folder = std::filesystem::path(PILEWISE_SOURCE_DIR) / "content" / "demo" / "layouts";
    found = layouts.emplace(name, levelgen::ReadLayout(folder / (name + ".json"))).first;
  }
  return found->second;
}

// Per-generation (and per-check) times in milliseconds, gathered across every run.
std::map<std::string, std::vector<double>>& Samples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename Fn>
double TimeMs(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_Generate(benchmark::State& state, const std::string& name) {
  const auto& layout = Layout(name);
  StrictGenerateNew generator(layout, nullptr);
  generator.M14(kKinds);
  int seed = 1;
  auto& samples = Samples()[name];
  for (auto _ : state) {
    generator.Seed(seed++);
    std::vector<std::int32_t> kinds;
    samples.push_back(TimeMs([&] { kinds = generator.OnRandom(); }));
    benchmark::DoNotOptimize(kinds.data());
  }
}

// The cover graph alone: what every generation pays before the first deal.
void BM_CoverGraph(benchmark::State& state, const std::string& name) {
  StrictGenerateNew generator(Layout(name), nullptr);
  auto& samples = Samples()[name + "_cover_graph"];
  for (auto _ : state) samples.push_back(TimeMs([&] { generator.Init(); }));
}

void BM_Check(benchmark::State& state, const std::string& name) {
  const auto& layout = Layout(name);
  std::vector<std::vector<std::int32_t>> levels;
  for (int seed = 1; seed <= 16; ++seed) {
    StrictGenerateNew generator(layout, nullptr);
    generator.Seed(seed);
    generator.M14(kKinds);
    levels.push_back(generator.OnRandom());
  }
  const ClearabilityCheck check;
  std::size_t next = 0;
  auto& samples = Samples()[name + "_check"];
  for (auto _ : state) {
    const auto& kinds = levels[next++ % levels.size()];
    samples.push_back(TimeMs([&] { benchmark::DoNotOptimize(check.Check(layout, kinds).result); }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : kLayouts) {
    benchmark::RegisterBenchmark((std::string("BM_Generate/") + name).c_str(), BM_Generate, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_CoverGraph/") + name).c_str(), BM_CoverGraph,
                                 name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Check/") + name).c_str(), BM_Check, name)
        ->Unit(benchmark::kMillisecond);
  }
  bench_support::RunAll(argc, argv);

  for (const char* name : kLayouts) {
    const std::string layout = name;
    bench_support::PrintFigure("levelgen." + layout + "_ms", Median(Samples()[layout]), "ms");
    bench_support::PrintFigure("levelgen." + layout + "_cover_graph_ms",
                               Median(Samples()[layout + "_cover_graph"]), "ms");
    bench_support::PrintFigure("levelgen." + layout + "_check_ms",
                               Median(Samples()[layout + "_check"]), "ms");
  }
  // Time grows as size^k: k from the small and the large layout, measured in this run.
  const double small = Median(Samples()["pyramid_small"]);
  const double large = Median(Samples()["large"]);
  const double sizeRatio = static_cast<double>(Layout("large").size()) /
                           static_cast<double>(Layout("pyramid_small").size());
  if (small > 0 && large > 0) {
    std::printf("ratio levelgen.growth_exponent %.2f target 2.0\n",
                std::log(large / small) / std::log(sizeRatio));
  } else {
    std::printf("ratio levelgen.growth_exponent unmeasured target 2.0\n");
  }
  return 0;
}
