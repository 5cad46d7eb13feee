#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/ui_behaviour.hpp"

namespace engine {

// The pointer events an EventTrigger answers. A click is a press and a release on the
// trigger's element with no drag in between.
enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Calls listeners for the pointer events of its element: each entry names one event type and
// holds the listeners that event calls, in the order added. Entries run in list order.
class EventTrigger : public UIBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  class TriggerEvent {
   public:
    using Listener = std::function<void(const PointerEventData&)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() noexcept { listeners_.clear(); }
    int listenerCount() const noexcept { return static_cast<int>(listeners_.size()); }
    // Each listener in turn; one that fails is logged and the next one still runs.
    void Invoke(const PointerEventData& eventData) const;

   private:
    std::vector<Listener> listeners_;
  };

  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    // Shared, so that a script holding an entry's callback keeps it when the entry goes.
    std::shared_ptr<TriggerEvent> callback = std::make_shared<TriggerEvent>();
  };
  using EntryList = std::vector<std::shared_ptr<Entry>>;

  // Shared with the scripts that hold it; never null.
  const std::shared_ptr<EntryList>& triggers() const noexcept { return triggers_; }
  // Null gives an empty list.
  void set_triggers(std::shared_ptr<EntryList> value);

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;

 private:
  void Fire(EventTriggerType type, const PointerEventData& eventData) const;

  std::shared_ptr<EntryList> triggers_ = std::make_shared<EntryList>();
  bool pressed_ = false;
  bool dragged_ = false;
};

}  // namespace engine
