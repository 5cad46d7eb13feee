#pragma once

#include "platform/engine/vector2.hpp"

namespace engine {

// The mouse button or touch a pointer event comes from; touches count as the primary button.
enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One pointer event over an interface element: the button, where the pointer is now (screen
// pixels) and how far it moved since the last event of the same pointer.
struct PointerEventData {
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  int pointerId = 0;
};

// The components of an element that want pointer events implement these; the event system
// finds them on the element (or the nearest parent that has one) and calls them.
class IPointerDownHandler {
 public:
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;

 protected:
  ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
 public:
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;

 protected:
  ~IPointerUpHandler() = default;
};

class IBeginDragHandler {
 public:
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;

 protected:
  ~IBeginDragHandler() = default;
};

class IDragHandler {
 public:
  virtual void OnDrag(const PointerEventData& eventData) = 0;

 protected:
  ~IDragHandler() = default;
};

class IEndDragHandler {
 public:
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;

 protected:
  ~IEndDragHandler() = default;
};

}  // namespace engine
