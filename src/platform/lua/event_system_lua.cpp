#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

engine::PointerEventKind KindNamed(std::string_view name) {
  if (name == "PointerDown") return engine::PointerEventKind::Down;
  if (name == "PointerUp") return engine::PointerEventKind::Up;
  if (name == "BeginDrag") return engine::PointerEventKind::BeginDrag;
  if (name == "Drag") return engine::PointerEventKind::Drag;
  if (name == "EndDrag") return engine::PointerEventKind::EndDrag;
  throw std::invalid_argument("unknown pointer event \"" + std::string(name) +
                              "\" (PointerDown, PointerUp, BeginDrag, Drag or EndDrag)");
}

}  // namespace

// A script presses on an element as a finger would: the event goes to the element's handlers,
// or its nearest parent's, exactly as a touch routed by the event system.
void RegisterEventSystem(Registry& registry) {
  ClassBinding<engine::EventSystem>(registry, "EventSystem")
      .StaticMethod("Send",
                    [](engine::GameObject& target, const std::string& kind,
                       const engine::PointerEventData& eventData) -> engine::GameObject* {
                      return engine::EventSystem::Send(target, KindNamed(kind), eventData);
                    });
}

}  // namespace lua
