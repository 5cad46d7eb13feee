// Generation time of the demo layouts (recoloured onto 12 kinds) and the clearability check's
// time on the same levels. Targets: the 300-tile layout under 5 ms per generation on one core,
// and growth from the small to the large layout no worse than quadratic.
//
// The tuner finding 100 levels of the medium layout at a clear rate of 0.6 +- 0.05 (skill 0.9,
// sight edges) against one batch of the same plays on those levels: target 3.0.
//
// A designer's batch: 10,000 levels of the 300-tile layout with the check and 20 simulated plays
// each, under a minute on the machine (target 60 s). Measured on 500 of those levels spread over
// every processor (levelgen::RunLevels), the figure scaled to 10,000; the baseline is the same
// 500 levels in a plain loop on one thread, and the ratio of the two says what the threads buy.
//
// Layouts are outside input, so a layout of 100,000 tiles must be checked and generated in
// seconds and under 1 GB. Its overlap check and its cover graph are each compared with a plain
// hand-written pass that computes the same thing (time, and peak bytes allocated, counted by
// this program's operator new on both sides); the whole generation is reported in seconds and
// peak megabytes against those targets.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "levelgen/batch_tally.hpp"
#include "levelgen/clearability_check.hpp"
#include "levelgen/level_batch.hpp"
#include "levelgen/level_files.hpp"
#include "levelgen/level_run.hpp"
#include "levelgen/level_tuner.hpp"
#include "levelgen/strict_generate_new.hpp"
#include "levelgen/tile_utils.hpp"
#include "support/ratio_reporter.hpp"

namespace {

// Bytes allocated through operator new and not yet freed, and the most seen since the last
// ResetPeak.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
// Off while the batches run: a count shared by fifteen threads would make every allocation
// wait for the others, and the batches do not measure memory. Everything a batch allocates is
// freed inside it, so the count stays true for what is measured after.
std::atomic<bool> counting{true};

class Uncounted {
 public:
  Uncounted() { counting = false; }
  ~Uncounted() { counting = true; }
  Uncounted(const Uncounted&) = delete;
  Uncounted& operator=(const Uncounted&) = delete;
};

void ResetPeak() { peakBytes = liveBytes.load(); }

// Peak bytes above what was live when `fn` started.
template <typename Fn>
double PeakMegabytes(Fn&& fn) {
  const std::size_t before = liveBytes.load();
  ResetPeak();
  fn();
  return static_cast<double>(peakBytes.load() - before) / (1024.0 * 1024.0);
}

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

// 100,002 look tiles on eleven layers of the whole id grid; each layer is shifted one step
// sideways from the one below, so a tile lies on two and deeper tiles have up to a few dozen
// tiles above them.
std::int32_t PositionId(int x, int y) {
  if (x >= 0 && y >= 0) return y * 50 + x;
  if (x < 0 && y >= 0) return 10000 + y * 50 - x;
  if (x >= 0) return 20000 - y * 50 + x;
  return 30000 - y * 50 - x;
}

const engine::Vector3IntList& BigLayout() {
  static const engine::Vector3IntList layout = [] {
    constexpr std::size_t kTiles = 100002;
    engine::Vector3IntList tiles;
    for (int layer = 0; tiles.size() < kTiles; ++layer)
      for (int row = 0; row < 200 && tiles.size() < kTiles; ++row)
        for (int col = 0; col < 49 && tiles.size() < kTiles; ++col)
          tiles.push_back({PositionId(-49 + 2 * col + layer % 2, -199 + 2 * row), layer, 1});
    return tiles;
  }();
  return layout;
}

std::map<std::string, std::vector<double>>& Megabytes() {
  static std::map<std::string, std::vector<double>> megabytes;
  return megabytes;
}

void BM_BigCheck(benchmark::State& state) {
  for (auto _ : state) {
    Megabytes()["check"].push_back(PeakMegabytes([] { levelgen::CheckLayout(BigLayout()); }));
  }
}

// By hand: entries sorted by layer, each layer marked on a dense grid of the 99 x 399 cells,
// the nine cells around each tile looked at. Returns whether two tiles overlap.
bool HandOverlapCheck(const engine::Vector3IntList& layout) {
  constexpr int kWidth = 101;
  constexpr int kHeight = 401;
  std::vector<std::size_t> order(layout.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return layout[a].y < layout[b].y; });
  std::vector<std::int64_t> mark(std::size_t{kWidth} * kHeight,
                                 std::numeric_limits<std::int64_t>::min());
  for (const std::size_t i : order) {
    const auto cell = TileUtils::IdToV2(layout[i].x);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (mark[static_cast<std::size_t>((cell.x + 50 + dx) * kHeight + cell.y + 200 + dy)] ==
            layout[i].y)
          return true;
    mark[static_cast<std::size_t>((cell.x + 50) * kHeight + cell.y + 200)] = layout[i].y;
  }
  return false;
}

void BM_BigCheckByHand(benchmark::State& state) {
  for (auto _ : state) {
    Megabytes()["check_by_hand"].push_back(
        PeakMegabytes([] { benchmark::DoNotOptimize(HandOverlapCheck(BigLayout())); }));
  }
}

void BM_BigCoverGraph(benchmark::State& state) {
  for (auto _ : state) {
    Megabytes()["cover_graph"].push_back(PeakMegabytes([] {
      StrictGenerateNew generator(BigLayout(), nullptr);
      generator.Init();
      benchmark::DoNotOptimize(generator.L_Nodes.front()->Presets.size());
    }));
  }
}

// By hand, the same graph: every tile's list of the tiles above it (directly or through others)
// and of the tiles below it, with the direct pairs found through a dense index of the cells
// (one array cut into ranges by cell) and the closure walked with a visit stamp per tile; then
// copied, as the generator keeps a second list of the layout with the same graph.
struct HandGraph {
  std::vector<std::vector<std::uint32_t>> above;
  std::vector<std::vector<std::uint32_t>> below;
};

HandGraph HandCoverGraph(const engine::Vector3IntList& layout) {
  constexpr int kWidth = 101;
  constexpr int kHeight = 401;
  const auto cellIndex = [](int x, int y) {
    return static_cast<std::size_t>((x + kWidth / 2) * kHeight + y + kHeight / 2);
  };
  const std::size_t n = layout.size();
  std::vector<engine::Vector2Int> cells(n);
  std::vector<std::uint32_t> starts(std::size_t{kWidth} * kHeight + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    cells[i] = TileUtils::IdToV2(layout[i].x);
    ++starts[cellIndex(cells[i].x, cells[i].y) + 1];
  }
  for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  std::vector<std::uint32_t> byCell(n);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    byCell[next[cellIndex(cells[i].x, cells[i].y)]++] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::vector<std::uint32_t>> direct(n);
  for (std::size_t i = 0; i < n; ++i)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const std::size_t k = cellIndex(cells[i].x + dx, cells[i].y + dy);
        for (std::uint32_t at = starts[k]; at < starts[k + 1]; ++at) {
          const std::uint32_t j = byCell[at];
          if (j != i && layout[j].y >= layout[i].y) direct[i].push_back(j);
        }
      }
  HandGraph graph{std::vector<std::vector<std::uint32_t>>(n),
                  std::vector<std::vector<std::uint32_t>>(n)};
  std::vector<std::uint32_t> stamp(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    auto& above = graph.above[i];
    const auto visit = static_cast<std::uint32_t>(i + 1);
    for (const std::uint32_t j : direct[i])
      if (stamp[j] != visit) {
        stamp[j] = visit;
        above.push_back(j);
      }
    for (std::size_t k = 0; k < above.size(); ++k)
      for (const std::uint32_t j : direct[above[k]])
        if (stamp[j] != visit) {
          stamp[j] = visit;
          above.push_back(j);
        }
    for (const std::uint32_t j : above) graph.below[j].push_back(static_cast<std::uint32_t>(i));
  }
  return graph;
}

void BM_BigCoverGraphByHand(benchmark::State& state) {
  for (auto _ : state) {
    Megabytes()["cover_graph_by_hand"].push_back(PeakMegabytes([] {
      const HandGraph layout = HandCoverGraph(BigLayout());
      const HandGraph copy = layout;
      benchmark::DoNotOptimize(layout.above.front().size() + copy.above.front().size());
    }));
  }
}

void BM_BigGenerate(benchmark::State& state) {
  int seed = 1;
  for (auto _ : state) {
    Megabytes()["generate"].push_back(PeakMegabytes([&] {
      levelgen::CheckLayout(BigLayout());
      StrictGenerateNew generator(BigLayout(), nullptr);
      generator.Seed(seed++);
      generator.M14(kKinds);
      benchmark::DoNotOptimize(generator.OnRandom().data());
    }));
  }
}

constexpr std::size_t kBatchLevels = 500;
constexpr std::size_t kDesignerBatch = 10000;

levelgen::LevelRequest BatchLevel(std::size_t index) {
  levelgen::LevelRequest request;
  request.layout = Layout("large");
  request.kinds = kKinds;
  request.seed = static_cast<std::int32_t>(index + 1);
  request.verify = true;
  levelgen::PlayRequest play;
  play.plays = 20;
  request.play = play;
  return request;
}

unsigned Processors() { return std::max(1U, std::thread::hardware_concurrency()); }

void BM_Batch(benchmark::State& state) {
  Layout("large");  // fills the layout cache before the workers read it
  const Uncounted uncounted;
  for (auto _ : state) {
    levelgen::BatchTally tally;
    levelgen::RunLevels(kBatchLevels, Processors(), BatchLevel,
                        [&tally](std::size_t, levelgen::LevelRun&& run) { tally.Add(run); });
    benchmark::DoNotOptimize(tally.Summary().play->clearRate);
  }
}

// By hand: one level after another on this thread.
void BM_BatchOneThread(benchmark::State& state) {
  Layout("large");
  const Uncounted uncounted;
  for (auto _ : state) {
    levelgen::BatchTally tally;
    for (std::size_t index = 0; index < kBatchLevels; ++index)
      tally.Add(levelgen::RunLevel(BatchLevel(index)));
    benchmark::DoNotOptimize(tally.Summary().play->clearRate);
  }
}

// The tuner: 100 levels of the medium layout at a clear rate of 0.6 +- 0.05 for a player of
// skill 0.9 who sees the covered tiles' edges. Its baseline is one batch of the same plays: the
// levels it chose, generated and played until their estimates are as precise. Both run on one
// thread, so that the ratio is the work the search adds and not how evenly a shared machine
// shares its processors (the tuner's levels take uneven times).
levelgen::TuneRequest TuneMedium() {
  levelgen::TuneRequest request;
  request.layout = Layout("medium");
  request.targets = levelgen::ParseTargets("0.6", 100);
  request.play.untilPrecise = true;
  request.play.plays = 2000;
  request.play.skill = 0.9;
  request.play.player = levelgen::PlayerModel::NearBest;
  request.play.sight = Sight::Edges;
  request.jobs = 1;
  return request;
}

constexpr int kTuneRuns = 3;

const std::vector<levelgen::TunedLevel>& TunedMedium() {
  static const auto levels = [] {
    std::vector<levelgen::TunedLevel> out;
    levelgen::Tune(TuneMedium(),
                   [&out](levelgen::TunedLevel&& level) { out.push_back(std::move(level)); });
    return out;
  }();
  return levels;
}

void BM_Tune(benchmark::State& state) {
  const auto request = TuneMedium();
  const Uncounted uncounted;
  for (auto _ : state) {
    std::size_t met = 0;
    levelgen::Tune(request, [&met](levelgen::TunedLevel&& level) { met += level.met ? 1 : 0; });
    state.counters["met"] = static_cast<double>(met);
  }
}

void BM_TuneBatch(benchmark::State& state) {
  const auto request = TuneMedium();
  const auto& tuned = TunedMedium();
  const Uncounted uncounted;
  for (auto _ : state) {
    levelgen::BatchTally tally;
    levelgen::RunLevels(
        tuned.size(), request.jobs,
        [&](std::size_t index) {
          levelgen::LevelRequest level;
          level.layout = request.layout;
          level.curve = levelgen::HardCurve(tuned[index].hard);
          level.seed = tuned[index].seed;
          level.kinds = tuned[index].kinds;
          level.play = request.play;
          return level;
        },
        [&tally](std::size_t, levelgen::LevelRun&& run) { tally.Add(run); });
    benchmark::DoNotOptimize(tally.Summary().play->clearRate);
  }
}

double MedianMegabytes(const std::string& name) { return Median(Megabytes()[name]); }

// Full name of a benchmark registered to run its iteration once per repetition.
std::string Once(const std::string& name) { return name + "/iterations:1"; }

}  // namespace

// The counting lives in functions of their own that the compiler does not fold into the
// operators, so that it sees malloc and free paired rather than new and free.
[[gnu::noinline]] void* CountedAlloc(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  if (!counting.load(std::memory_order_relaxed)) return block;
  const std::size_t live = liveBytes += malloc_usable_size(block);
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block;
}

[[gnu::noinline]] void CountedFree(void* block) noexcept {
  if (block == nullptr) return;
  if (counting.load(std::memory_order_relaxed)) liveBytes -= malloc_usable_size(block);
  std::free(block);
}

void* operator new(std::size_t size) { return CountedAlloc(size); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete(void* block, std::size_t) noexcept { CountedFree(block); }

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
  const auto once = [](benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(bench_support::kRepetitions)
        ->ReportAggregatesOnly(true);
  };
  once(benchmark::RegisterBenchmark("BM_BigCheck", BM_BigCheck));
  once(benchmark::RegisterBenchmark("BM_BigCheckByHand", BM_BigCheckByHand));
  once(benchmark::RegisterBenchmark("BM_BigCoverGraph", BM_BigCoverGraph));
  once(benchmark::RegisterBenchmark("BM_BigCoverGraphByHand", BM_BigCoverGraphByHand));
  once(benchmark::RegisterBenchmark("BM_BigGenerate", BM_BigGenerate));
  once(benchmark::RegisterBenchmark("BM_Batch", BM_Batch));
  once(benchmark::RegisterBenchmark("BM_BatchOneThread", BM_BatchOneThread));
  // Three runs each: a run of the tuner takes half a minute.
  const auto thrice = [](benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kTuneRuns)
        ->ReportAggregatesOnly(true);
  };
  thrice(benchmark::RegisterBenchmark("BM_Tune", BM_Tune));
  thrice(benchmark::RegisterBenchmark("BM_TuneBatch", BM_TuneBatch));
  const auto& reporter = bench_support::RunAll(argc, argv);

  for (const char* name : kLayouts) {
    const std::string layout = name;
    bench_support::PrintFigure("levelgen." + layout + "_ms", Median(Samples()[layout]), "ms");
    bench_support::PrintFigure("levelgen." + layout + "_cover_graph_ms",
                               Median(Samples()[layout + "_cover_graph"]), "ms");
    bench_support::PrintFigure("levelgen." + layout + "_check_ms",
                               Median(Samples()[layout + "_check"]), "ms");
  }
  const auto megabytesRatio = [](const std::string& name, const std::string& measured,
                                 const std::string& baseline, double target) {
    const double m = MedianMegabytes(measured);
    const double b = MedianMegabytes(baseline);
    if (m < 0 || b <= 0) {
      std::printf("ratio %s unmeasured target %.2f\n", name.c_str(), target);
      return;
    }
    std::printf("ratio %s %.2f target %.2f\n", name.c_str(), m / b, target);
  };
  bench_support::PrintRatio("levelgen.check_100k", bench_support::Median(Once("BM_BigCheck")),
                            bench_support::Median(Once("BM_BigCheckByHand")), 1.5);
  megabytesRatio("levelgen.check_100k_peak_bytes", "check", "check_by_hand", 1.5);
  bench_support::PrintRatio("levelgen.cover_graph_100k",
                            bench_support::Median(Once("BM_BigCoverGraph")),
                            bench_support::Median(Once("BM_BigCoverGraphByHand")), 4.0);
  megabytesRatio("levelgen.cover_graph_100k_peak_bytes", "cover_graph", "cover_graph_by_hand", 8.0);
  bench_support::PrintFigure(
      "levelgen.generate_100k_s",
      reporter.NanosPerIteration(bench_support::Median(Once("BM_BigGenerate"))) / 1e9,
      "s (target: seconds)");
  bench_support::PrintFigure("levelgen.generate_100k_peak_mb", MedianMegabytes("generate"),
                             "MB (target 1024)");
  bench_support::PrintFigure("levelgen.batch_10k_verify_play20_s",
                             reporter.NanosPerIteration(bench_support::Median(Once("BM_Batch"))) /
                                 1e9 * static_cast<double>(kDesignerBatch) /
                                 static_cast<double>(kBatchLevels),
                             "s on " + std::to_string(Processors()) + " threads (target 60)");
  bench_support::PrintRatio("levelgen.batch_threads", bench_support::Median(Once("BM_Batch")),
                            bench_support::Median(Once("BM_BatchOneThread")), 0.25);
  const auto median3 = [](const std::string& name) {
    return name + "/iterations:1/repeats:" + std::to_string(kTuneRuns) + "_median";
  };
  bench_support::PrintRatio("levelgen.tune_vs_batch", median3("BM_Tune"), median3("BM_TuneBatch"),
                            3.0);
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
