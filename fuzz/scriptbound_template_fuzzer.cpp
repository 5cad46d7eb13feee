// Object templates carrying script-bound components and relays: templates arrive in content
// bundles, so any document is built and driven (frames, pointer events on every object, its
// destruction) or refused with an exception, and the host runs on afterwards. Every script
// path gets one small script that touches each hook; a text asset carries its own script.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/runtime.hpp"
#include "scriptbound/script_bound_services.hpp"

namespace {

constexpr const char* kScript = R"(
  local M = {}
  for _, hook in ipairs({"awake", "enable", "start", "update", "disable", "__destroy", "destroy",
                         "dismiss", "beginDrag", "drag", "endDrag", "OnDrag", "OnPointerDown",
                         "OnPointerUp", "restart"}) do
    M[hook] = function(self, event) M.calls = (M.calls or 0) + 1 end
  end
  return M
)";

void Collect(engine::GameObject& object, std::vector<engine::WeakRef<engine::GameObject>>& all) {
  all.emplace_back(&object);
  for (engine::Transform* child : object.transform().children()) Collect(child->gameObject(), all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  lua::RuntimeOptions options;
  options.callTimeoutSeconds = 0.2;
  options.memoryLimit = 64 * lua::RuntimeOptions::kMiB;
  lua::Runtime runtime(options, BindingSurface());
  auto& services = ScriptBoundServices::Current();
  services.runtime = [&runtime]() -> lua::Runtime* { return &runtime; };
  services.loadLua = [](std::string&) -> std::optional<std::string> { return kScript; };
  services.releasePrefab = [](const std::string&) {};
  {
    engine::Engine engine;
    RegisterCoreComponents(engine.components());
    try {
      engine::GameObject& root = engine.Instantiate(document);
      std::vector<engine::WeakRef<engine::GameObject>> objects;
      Collect(root, objects);
      engine.Step(1.0 / 60);
      for (const auto& object : objects) {
        for (const auto kind : {engine::PointerEventKind::Down, engine::PointerEventKind::BeginDrag,
                                engine::PointerEventKind::Drag, engine::PointerEventKind::EndDrag,
                                engine::PointerEventKind::Up}) {
          if (object) engine::EventSystem::Send(*object, kind, engine::PointerEventData{});
        }
      }
      engine.Step(1.0 / 60);
      engine.Destroy(&root);
    } catch (const std::exception&) {
    }
    engine.Step(1.0 / 60);
  }
  ScriptBoundServices::Current() = ScriptBoundServices::Defaults();
  return 0;
}
