/*
 * Turns pointer and key events into state that behaviours can poll during a frame. OnPointerEvent
 * and SetKey stamp each press, move and release with the current frame number, and the queries
 * compare those stamps with the frame they run in. Nothing has to be called at the end of a frame:
 * Forget runs at the start of the queries on pointers and keys and of both event calls, and drops
 * what was released in an earlier frame. A release therefore stays visible for the rest of its own
 * frame.
 */
#include "platform/engine/input.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/time.hpp"

namespace engine {
namespace {

// Marks a stamp as unset, which works as long as frame numbers are not negative.
constexpr int kNever = -1;

struct Pointer {
  int id = 0;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  int downFrame = kNever;
  int movedFrame = kNever;
  int upFrame = kNever;  // kNever while held
};

struct Key {
  std::string name;
  int downFrame = kNever;
  int upFrame = kNever;
};

struct State {
  std::vector<Pointer> pointers;  // held, or let go of; at most kMaxPointers
  std::vector<Key> keys;          // at most kMaxKeys
  Vector2 mousePosition;
};

State& state() {
  static State s;
  return s;
}

int Now() { return Time::frameCount(); }

// Pointers let go of before this frame are gone; so are keys released before it.
void Forget() {
  auto& s = state();
  const int now = Now();
  std::erase_if(s.pointers,
                [now](const Pointer& p) { return p.upFrame != kNever && p.upFrame != now; });
  std::erase_if(s.keys, [now](const Key& k) { return k.upFrame != kNever && k.upFrame != now; });
}

// Finds held pointers only, so an id let go of this frame can begin a new press as a separate
// entry. The result points into the vector and is good until the vector changes.
Pointer* Find(int id) {
  auto& pointers = state().pointers;
  auto found = std::find_if(pointers.begin(), pointers.end(),
                            [id](const Pointer& p) { return p.id == id && p.upFrame == kNever; });
  return found == pointers.end() ? nullptr : &*found;
}

const Key* FindKey(std::string_view name) {
  Forget();
  const auto& keys = state().keys;
  auto found =
      std::find_if(keys.begin(), keys.end(), [name](const Key& k) { return k.name == name; });
  return found == keys.end() ? nullptr : &*found;
}

// The button is compared as a number, so one that matches no tracked pointer gives false.
bool ButtonWhere(int button, bool (*test)(const Pointer&)) {
  Forget();
  const auto& pointers = state().pointers;
  return std::any_of(pointers.begin(), pointers.end(), [&](const Pointer& p) {
    return static_cast<int>(p.button) == button && test(p);
  });
}

}  // namespace

Vector2 Input::mousePosition() { return state().mousePosition; }

bool Input::GetMouseButton(int button) {
  return ButtonWhere(button, [](const Pointer& p) { return p.upFrame == kNever; });
}
bool Input::GetMouseButtonDown(int button) {
  return ButtonWhere(button, [](const Pointer& p) { return p.downFrame == Now(); });
}
bool Input::GetMouseButtonUp(int button) {
  return ButtonWhere(button, [](const Pointer& p) { return p.upFrame == Now(); });
}

// Counts pointers released this frame too, since GetTouch still has to report them as Ended.
int Input::touchCount() {
  Forget();
  return static_cast<int>(state().pointers.size());
}

Touch Input::GetTouch(int index) {
  Forget();
  const auto& pointers = state().pointers;
  if (index < 0 || index >= static_cast<int>(pointers.size())) {
    throw std::out_of_range("touch " + std::to_string(index) + " of " +
                            std::to_string(pointers.size()));
  }
  const Pointer& p = pointers[static_cast<std::size_t>(index)];
  const int now = Now();
  // A delta from an earlier frame is stale, so it is reported only if the pointer moved in this
  // one.
  Touch touch{p.id, p.position, p.movedFrame == now ? p.delta : Vector2{}, TouchPhase::Stationary};
  // The order sets which phase wins when several things happened in one frame: a tap that began
  // and ended within it is Ended, and a touch that began and moved is Began.
  if (p.upFrame == now) {
    touch.phase = TouchPhase::Ended;
  } else if (p.downFrame == now) {
    touch.phase = TouchPhase::Began;
  } else if (p.movedFrame == now) {
    touch.phase = TouchPhase::Moved;
  }
  return touch;
}

bool Input::GetKey(std::string_view name) {
  const Key* key = FindKey(name);
  // A key released this frame is still in the list, so finding it does not mean it is held.
  return key != nullptr && key->upFrame == kNever;
}
bool Input::GetKeyDown(std::string_view name) {
  const Key* key = FindKey(name);
  return key != nullptr && key->downFrame == Now();
}
bool Input::GetKeyUp(std::string_view name) {
  const Key* key = FindKey(name);
  return key != nullptr && key->upFrame == Now();
}

void Input::OnPointerEvent(PointerEventKind kind, const PointerEventData& eventData) {
  Forget();
  auto& s = state();
  Pointer* pointer = Find(eventData.pointerId);
  if (kind == PointerEventKind::Down && pointer == nullptr) {
    // Pointers released this frame still count towards the limit until Forget drops them.
    if (static_cast<int>(s.pointers.size()) >= kMaxPointers) return;
    s.pointers.push_back(Pointer{
        eventData.pointerId, eventData.button, eventData.position, {}, Now(), kNever, kNever});
    // Taken after push_back, which may move the elements.
    pointer = &s.pointers.back();
  }
  if (pointer == nullptr) return;  // a pointer no Down began, or one not tracked
  // Follows pointers of the left button only, and keeps the last place after the release.
  if (pointer->button == InputButton::Left) s.mousePosition = eventData.position;
  switch (kind) {
    // A repeated Down for a held pointer only moves it; downFrame stays, so the press is not
    // reported again.
    case PointerEventKind::Down:
    case PointerEventKind::EndDrag:
      pointer->position = eventData.position;
      break;
    case PointerEventKind::BeginDrag:
    case PointerEventKind::Drag:
      pointer->delta = eventData.delta;
      pointer->position = eventData.position;
      pointer->movedFrame = Now();
      break;
    case PointerEventKind::Up:
      pointer->position = eventData.position;
      pointer->upFrame = Now();
      break;
  }
}

void Input::SetKey(std::string_view name, bool down) {
  Forget();
  auto& keys = state().keys;
  auto held = std::find_if(keys.begin(), keys.end(),
                           [name](const Key& k) { return k.name == name && k.upFrame == kNever; });
  if (down) {
    // Repeats of a held key are ignored, so GetKeyDown is true only in the frame of the first
    // press.
    if (held != keys.end() || static_cast<int>(keys.size()) >= kMaxKeys) return;
    keys.push_back(Key{std::string(name), Now(), kNever});
  } else if (held != keys.end()) {
    held->upFrame = Now();
  }
}

void Input::Reset() { state() = State{}; }

}  // namespace engine
