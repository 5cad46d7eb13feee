/*
 * Logs, on each Update, which elements are queued for a layout or graphic rebuild and the canvas
 * concerned. Awake keeps pointers to the engine's own queues, so Update sees their current
 * content.
 */
#include "scriptbound/rebuild_behaviour_script.hpp"

#include <fmt/format.h>

#include "platform/engine/canvas.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/log.hpp"

namespace {

// By value: a log listener may mark further elements while the queue is walked.
void LogQueue(std::vector<engine::WeakRef<engine::Component>> queue) {
  for (const auto& ref : queue) {
    engine::Component* element = ref.Get();
    // A queued element may have been destroyed since.
    if (element == nullptr) continue;
    engine::Transform& transform = element->transform();
    const auto* graphic = transform.gameObject().GetComponent<engine::Graphic>();
    // An element without a graphic, or whose graphic has no canvas, is logged with an empty canvas
    // name.
    const engine::Canvas* canvas = graphic != nullptr ? graphic->canvas() : nullptr;
    const std::string canvasName = canvas != nullptr ? canvas->gameObject().name() : "";
    engine::Log::Info(fmt::format("{0}引起{1}网格重建", transform.gameObject().name(), canvasName),
                      transform);
  }
}

}  // namespace

void RebuildBehaviourScript::Awake() {
  const auto& updates = engine().canvasUpdates();
  m_LayoutRebuildQueue = &updates.layoutRebuildQueue();
  m_GraphicRebuildQueue = &updates.graphicRebuildQueue();
}

void RebuildBehaviourScript::Update() {
  // Layout comes first; an element in both queues is logged twice.
  if (m_LayoutRebuildQueue != nullptr) LogQueue(*m_LayoutRebuildQueue);
  if (m_GraphicRebuildQueue != nullptr) LogQueue(*m_GraphicRebuildQueue);
}
