#include <stdexcept>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {

namespace {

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
