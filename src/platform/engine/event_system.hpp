#pragma once

#include "platform/engine/pointer_event_data.hpp"

namespace engine {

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
};

}  // namespace engine
