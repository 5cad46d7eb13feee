/*
 * Finds the objects under a screen point and hands pointer events to their handlers. SendAt passes
 * the first hit of RaycastAll to Send, which picks the handler interface for the event kind and
 * lets Execute climb from the target through its parents. The climb ends at the first object with
 * a willing receiver, so one event reaches the handlers of one object at most.
 */
#include "platform/engine/event_system.hpp"
#include "platform/engine/input.hpp"

#include <vector>

#include "platform/engine/canvas.hpp"
#include "platform/engine/canvas_walk.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/guarded_call.hpp"

namespace engine {
namespace {

bool ShouldReceive(const Component& component) {
  if (!component.IsAlive() || !component.gameObject().activeInHierarchy()) return false;
  const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
  // A component that is not a Behaviour has no enabled state to check, so an active object is
  // enough.
  return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

template <class Handler, class Call>
GameObject* Execute(GameObject& target, const Call& call) {
  for (Transform* at = &target.transform(); at != nullptr; at = at->parent()) {
    GameObject& object = at->gameObject();
    if (!object.IsAlive()) return nullptr;
    // Collected first: a handler may add or destroy components of the object.
    std::vector<WeakRef<Component>> receivers;
    for (Component* component : object.GetComponents<Component>()) {
      if (dynamic_cast<Handler*>(component) != nullptr && ShouldReceive(*component)) {
        receivers.emplace_back(component);
      }
    }
    // An object whose handlers are all disabled counts as having none, and the event climbs on.
    if (receivers.empty()) continue;
    for (const auto& receiver : receivers) {
      Component* component = receiver.Get();
      // Checked again because an earlier handler may have destroyed or disabled this one.
      if (component == nullptr || !ShouldReceive(*component)) continue;
      detail::GuardedCall([&] { call(*dynamic_cast<Handler*>(component)); });
    }
    // Counts as handled even when a handler failed, so the parents do not get the event as well.
    return &object;
  }
  return nullptr;
}

}  // namespace

GameObject* EventSystem::Send(GameObject& target, PointerEventKind kind,
                              const PointerEventData& eventData) {
  // Input takes in the event before any handler runs, and also when no handler is found.
  Input::OnPointerEvent(kind, eventData);
  switch (kind) {
    case PointerEventKind::Down:
      return Execute<IPointerDownHandler>(
          target, [&](IPointerDownHandler& h) { h.OnPointerDown(eventData); });
    case PointerEventKind::Up:
      return Execute<IPointerUpHandler>(target,
                                        [&](IPointerUpHandler& h) { h.OnPointerUp(eventData); });
    case PointerEventKind::BeginDrag:
      return Execute<IBeginDragHandler>(target,
                                        [&](IBeginDragHandler& h) { h.OnBeginDrag(eventData); });
    case PointerEventKind::Drag:
      return Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(eventData); });
    case PointerEventKind::EndDrag:
      return Execute<IEndDragHandler>(target, [&](IEndDragHandler& h) { h.OnEndDrag(eventData); });
  }
  return nullptr;
}

std::vector<GameObject*> EventSystem::RaycastAll(Engine& engine, Vector2Int screenSize,
                                                 Vector2 position) {
  std::vector<GameObject*> hits;
  const auto canvases = WalkCanvases(engine, screenSize);
  // Both walks run backwards to put the topmost first: with canvas A drawn before B, and b1 before
  // b2 inside B, the order is b2, b1, then the graphics of A.
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    if (!GraphicRaycaster::CanvasTakesPointer(*canvas->canvas)) continue;
    for (auto placed = canvas->graphics.rbegin(); placed != canvas->graphics.rend(); ++placed) {
      // A graphic skipped here does not shield what lies beneath it, since the walk simply goes on
      // to the next one.
      if (placed->role == PlacedGraphic::Role::MaskEnd || !placed->graphic->raycastTarget ||
          !placed->blocksRaycasts || !placed->Covers(position)) {
        continue;
      }
      if (placed->hitClip.has_value() && !Contains(*placed->hitClip, position)) continue;
      hits.push_back(&placed->graphic->gameObject());
    }
  }
  return hits;
}

GameObject* EventSystem::SendAt(Engine& engine, Vector2Int screenSize, PointerEventKind kind,
                                const PointerEventData& eventData) {
  const auto hits = RaycastAll(engine, screenSize, eventData.position);
  // Without a hit Send is not called, so Input does not hear of the event either.
  if (hits.empty()) return nullptr;
  return Send(*hits.front(), kind, eventData);
}

}  // namespace engine
