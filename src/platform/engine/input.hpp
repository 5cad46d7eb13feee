#pragma once

#include <string>
#include <string_view>

#include "platform/engine/event_system.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/vector2.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// A stand-in for the phone's input: there is no touch screen or keyboard here, so what it
// reports comes from the pointer events the engine routes (every EventSystem::Send) and from
// tests and tools that press keys through SetKey. Each pointer held is a touch and, the
// primary one, the mouse; "down" and "up" hold for the frame (Time.frameCount) in which they
// happened. Process-wide like the device profile; main thread only.
class Input {
 public:
  Input() = delete;

  static constexpr int kMaxPointers = 10;  // further fingers are not tracked
  static constexpr int kMaxKeys = 64;      // further keys pressed at once are not tracked

  static Vector2 mousePosition();
  // button 0 is the primary button (and any touch), 1 the secondary, 2 the middle one.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // The pointers held, and those let go of this frame (phase Ended), in the order they went
  // down. GetTouch throws std::out_of_range for an index not below touchCount.
  static int touchCount();
  static Touch GetTouch(int index);

  // Keys by name ("space", "escape", "a"...), as pressed through SetKey.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);

  // What feeds it.
  static void OnPointerEvent(PointerEventKind kind, const PointerEventData& eventData);
  static void SetKey(std::string_view name, bool down);
  // Forgets every pointer and key (a new engine, a test).
  static void Reset();
};

}  // namespace engine
