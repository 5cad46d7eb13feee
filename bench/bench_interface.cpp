/*
 * Times one interface frame, which builds a canvas's draw lists and raycasts one tap, over a grid
 * of upright tiles and over the same grid with each tile turned 30 degrees. Each benchmark builds
 * its own engine and grid ahead of its timed loop, so setup stays out of the figures. main runs
 * the benchmarks, then prints the turned median against the plain one.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_draw_lists.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/rect_transform.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kImages = 2'000;
constexpr engine::Vector2Int kScreen{1080, 1920};

// A canvas of kImages small images in a grid, each turned by `degrees` about z (0: none), and
// its draw lists built once so that the steady state is measured.
void MakeGrid(engine::Engine& engine, float degrees) {
  auto& root = engine.CreateGameObject("Canvas");
  root.AddComponent<engine::Canvas>();
  for (int i = 0; i < kImages; ++i) {
    auto& object = engine.CreateGameObject("Tile");
    object.transform().SetParent(&root.transform(), false);
    auto& placement = object.AddComponent<engine::RectTransform>();
    placement.anchorMin = placement.anchorMax = {0, 0};
    placement.sizeDelta = {20, 20};
    // Forty columns by fifty rows: tile 1999 gets column 39, row 49 and so position (1034, 1490),
    // inside kScreen. The steps of 26 and 30 exceed the tile size of 20, leaving gaps between
    // upright tiles.
    const int column = i % 40;
    const int row = i / 40;
    placement.anchoredPosition = {static_cast<float>(20 + column * 26),
                                  static_cast<float>(20 + row * 30)};
    if (degrees != 0.0F) object.transform().set_localEulerAngles({0, 0, degrees});
    object.AddComponent<engine::Image>();
  }
  engine.Step(1.0 / 60);
  benchmark::DoNotOptimize(engine::BuildCanvasDrawLists(engine, kScreen));
}

// One drawn interface frame: the draw lists, and a tap's raycast.
void DrawAndTap(benchmark::State& state, float degrees) {
  engine::Engine engine;
  MakeGrid(engine, degrees);
  for (auto _ : state) {
    auto lists = engine::BuildCanvasDrawLists(engine, kScreen);
    // The tap matches the position given to tile 940 (column 20, row 23): 20 + 20 * 26 = 540 and
    // 20 + 23 * 30 = 710. Changing the grid spacing means moving this point too.
    auto hits = engine::EventSystem::RaycastAll(engine, kScreen, {540, 710});
    benchmark::DoNotOptimize(lists.data());
    benchmark::DoNotOptimize(hits.data());
    // A miss is reported as an error, so a raycast that finds nothing cannot pass for a fast one.
    if (hits.empty()) state.SkipWithError("the tap hit nothing");
  }
}

void BM_InterfacePlain(benchmark::State& state) { DrawAndTap(state, 0.0F); }
BENCHMARK(BM_InterfacePlain)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

void BM_InterfaceTurned(benchmark::State& state) { DrawAndTap(state, 30.0F); }
BENCHMARK(BM_InterfaceTurned)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("interface.turned_vs_plain",
                            bench_support::Median("BM_InterfaceTurned"),
                            bench_support::Median("BM_InterfacePlain"), 1.5);
  return 0;
}
