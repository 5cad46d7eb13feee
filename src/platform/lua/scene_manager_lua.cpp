#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

// The script function told of scene loads, and its registration with the engine it was set
// in. Process-wide like the engine's own statics; a function whose runtime is gone is not
// called.
struct SceneLoadedSlot {
  Function function;
  engine::Engine* engine = nullptr;
  int id = -1;
};

SceneLoadedSlot& Slot() {
  static SceneLoadedSlot slot;
  return slot;
}

void TellSceneLoaded(engine::Scene& scene) {
  const Function function = Slot().function;  // the call may replace it
  if (!function.IsValid()) return;
  // The load mode: every load replaces the active scene.
  constexpr int kSingle = 0;
  CallWith<void, SceneInfo, int>(function, SceneInfo{scene.name(), scene.isLoaded()}, kSingle);
}

// Registers anew on every assignment, so that an engine made since (even at the same address)
// hears of its loads.
void SetSceneLoaded(Function function) {
  SceneLoadedSlot& slot = Slot();
  slot.function = std::move(function);
  engine::Engine* engine = engine::Engine::Current();
  if (slot.engine != nullptr && slot.engine == engine) engine->RemoveSceneLoadedListener(slot.id);
  slot.engine = engine;
  slot.id = engine != nullptr ? engine->AddSceneLoadedListener(&TellSceneLoaded) : -1;
}

engine::Engine& Running() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) throw std::runtime_error("no engine is running to load scenes in");
  return *engine;
}

}  // namespace

// Loads replace the active scene at the start of the next frame, as the engine's loads do.
void RegisterSceneManager(Registry& registry) {
  ClassBinding<SceneInfo>(registry, "Scene")
      .Equality()
      .ReadOnlyField("name", &SceneInfo::name)
      .ReadOnlyField("isLoaded", &SceneInfo::isLoaded)
      .Method("IsValid", [](const SceneInfo& scene) { return !scene.name.empty(); });
  // What a load gives to wait on: done once the new scene's objects are made.
  ClassBinding<engine::AsyncOperation>(registry, "AsyncOperation")
      .Property("isDone", &engine::AsyncOperation::isDone)
      .Property("progress", &engine::AsyncOperation::progress);
  ClassBinding<SceneManager>(registry, "SceneManager")
      .StaticMethod("LoadScene", [](const std::string& name) { Running().LoadScene(name); })
      .StaticMethod("LoadSceneAsync",
                    [](const std::string& name) { return Running().LoadScene(name); })
      // A function of the scene and the load mode (0, single), called after each load; nil
      // for none.
      .StaticProperty(
          "sceneLoaded", [] { return Slot().function; }, &SetSceneLoaded)
      .StaticMethod("GetActiveScene",
                    [] {
                      const engine::Scene& scene = Running().activeScene();
                      return SceneInfo{scene.name(), scene.isLoaded()};
                    })
      // 0 with no engine: there are no scenes to count.
      .StaticProperty("sceneCountInBuildSettings", [] {
        engine::Engine* engine = engine::Engine::Current();
        return engine != nullptr ? static_cast<int>(engine->sceneLibrary().names().size()) : 0;
      });
}

}  // namespace lua
