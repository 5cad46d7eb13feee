#pragma once

#include <vector>

#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

class Engine;
class GameObject;

enum class PointerEventKind { Down, Up, BeginDrag, Drag, EndDrag };

// Routes a pointer event to an interface element: the handlers of that kind on the element,
// or else on its nearest parent that has any, each one that is enabled on an object active in
// the hierarchy. A failure escaping a handler is logged as an exception and ends that handler
// only. Returns the object that handled the event, or null when none did.
class EventSystem {
 public:
  EventSystem() = delete;

  static GameObject* Send(GameObject& target, PointerEventKind kind,
                          const PointerEventData& eventData);

  // The objects of the raycast targets under `position` (screen pixels, y up) on a screen of
  // `screenSize`, topmost first: what draws later is hit first. A target is hit inside its rect
  // and inside the rects of the rect masks and masks above it; nothing below a canvas group
  // with blocksRaycasts off is hit.
  static std::vector<GameObject*> RaycastAll(Engine& engine, Vector2Int screenSize,
                                             Vector2 position);
  // Sends the event to the topmost target under eventData.position, as Send does; null when
  // nothing is hit or nothing handles it.
  static GameObject* SendAt(Engine& engine, Vector2Int screenSize, PointerEventKind kind,
                            const PointerEventData& eventData);
};

}  // namespace engine
