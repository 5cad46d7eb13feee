/*
 * Turns the pointer callbacks of an element into calls to the listeners of matching entries. The
 * callbacks go through Fire, and two flags kept between press, drag and release let OnPointerUp
 * derive a click. Listeners may change or destroy the trigger, so Fire works on copies and checks
 * that the trigger still lives.
 */
#include "platform/engine/event_trigger.hpp"

#include <utility>

#include "platform/engine/guarded_call.hpp"
#include "platform/engine/object.hpp"

namespace engine {

void EventTrigger::TriggerEvent::Invoke(const PointerEventData& eventData) const {
  // Copied: a listener may add listeners to this event.
  const std::vector<Listener> listeners = listeners_;
  for (const auto& listener : listeners) detail::GuardedCall([&] { listener(eventData); });
}

void EventTrigger::set_triggers(std::shared_ptr<EntryList> value) {
  triggers_ = value != nullptr ? std::move(value) : std::make_shared<EntryList>();
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& eventData) const {
  // Held: a listener may replace the list, or destroy this trigger.
  const std::shared_ptr<EntryList> entries = triggers_;
  // The list itself is copied too, as a listener may add or remove entries in place.
  const std::vector<std::shared_ptr<Entry>> snapshot = *entries;
  const WeakRef<const Object> self(this);
  for (const auto& entry : snapshot) {
    if (!self) return;
    if (entry != nullptr && entry->callback != nullptr && entry->eventID == type)
      entry->callback->Invoke(eventData);
  }
}

void EventTrigger::OnPointerDown(const PointerEventData& eventData) {
  pressed_ = true;
  dragged_ = false;
  Fire(EventTriggerType::PointerDown, eventData);
}

void EventTrigger::OnPointerUp(const PointerEventData& eventData) {
  // Read before the listeners run: down then up is a click, while down, begin drag, up is not, nor
  // is an up without a down.
  const bool click = pressed_ && !dragged_;
  pressed_ = false;
  const WeakRef<const Object> self(this);
  Fire(EventTriggerType::PointerUp, eventData);
  // A PointerUp listener may have destroyed the trigger, so it is tested before Fire uses its
  // members.
  if (click && self) Fire(EventTriggerType::PointerClick, eventData);
}

void EventTrigger::OnBeginDrag(const PointerEventData& eventData) {
  dragged_ = true;
  Fire(EventTriggerType::BeginDrag, eventData);
}

void EventTrigger::OnDrag(const PointerEventData& eventData) {
  Fire(EventTriggerType::Drag, eventData);
}

void EventTrigger::OnEndDrag(const PointerEventData& eventData) {
  Fire(EventTriggerType::EndDrag, eventData);
}

}  // namespace engine
