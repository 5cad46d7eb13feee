/*
 * Times one engine frame of 1,000 Lua-backed behaviours against a plain loop that calls the same
 * Lua function through held handles, and prints the ratio of their medians beside the 1.5 target.
 * Each benchmark builds its own runtime. The engine side is handed its runtime and script source
 * through the shared ScriptBoundServices, so these are set before the first object is instantiated
 * and put back once the engine is gone.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/runtime.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/script_bound_services.hpp"
#include "scriptbound/script_values.hpp"
#include "support/ratio_reporter.hpp"

namespace {

// Target: the engine's frame of script-bound objects costs at most 1.5 times the same script
// functions called from a plain loop over held handles.
constexpr int kObjects = 1'000;
// Each run of this chunk makes a new M, so objects do not share a counter. The update reaches M as
// an upvalue and leaves self unread.
constexpr const char* kScript =
    "local M = { frames = 0 } function M.update(self) M.frames = M.frames + 1 end return M";

void BM_PlainHookLoop(benchmark::State& state) {
  lua::Runtime runtime(BindingSurface());
  engine::Engine engine;
  struct Held {
    lua::Function update;
    lua::Value self;
  };
  std::vector<Held> held;
  for (int i = 0; i < kObjects; ++i) {
    auto& component = engine.CreateGameObject("Object").AddComponent<engine::Behaviour>();
    const lua::Table table = runtime.DoString(kScript, "plain")[0].AsTable();
    held.push_back(
        {table.Get("update").AsFunction(), script_values::ComponentValue(runtime, component)});
  }
  for (auto _ : state) {
    for (const auto& object : held) object.update.Call(object.self);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainHookLoop)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

void BM_ScriptBoundFrame(benchmark::State& state) {
  lua::Runtime runtime(BindingSurface());
  auto& services = ScriptBoundServices::Current();
  services.runtime = [&runtime]() -> lua::Runtime* { return &runtime; };
  // The same source comes back whatever path is asked for, so the "bench" below names no file.
  services.loadLua = [](std::string&) -> std::optional<std::string> { return kScript; };
  {
    // This scope ends the engine and its objects while the runtime and the services are still in
    // place.
    engine::Engine engine;
    RegisterCoreComponents(engine.components());
    const nlohmann::json object = {
        {"name", "Object"},
        {"components", {{{"type", "LuaBehaviour"}, {"fields", {{"scriptPath", "bench"}}}}}}};
    for (int i = 0; i < kObjects; ++i) engine.Instantiate(object);
    engine.Step(1.0 / 60);  // the Start pass
    for (auto _ : state) {
      engine.Step(1.0 / 60);
      benchmark::ClobberMemory();
    }
  }
  // The services outlive this function, and the lambda set above holds a reference to the local
  // runtime.
  services = ScriptBoundServices::Defaults();
}
BENCHMARK(BM_ScriptBoundFrame)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  bench_support::PrintRatio("scriptbound.frame_1k_lua_behaviours",
                            bench_support::Median("BM_ScriptBoundFrame"),
                            bench_support::Median("BM_PlainHookLoop"), 1.5);
  return 0;
}
