/*
 * Binds event triggers to scripts: the trigger type names, the event that takes listeners, the
 * entry pairing a type with an event, the list of entries and the component that holds them. A
 * script makes an entry, sets its eventID by name, adds a listener to its callback and puts it
 * among the component's triggers. One name table serves the constants and both directions of
 * eventID, so the three agree.
 */
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/event_trigger.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/enum_names.hpp"
#include "platform/lua/list_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace lua {
namespace {

using engine::EventTrigger;
using engine::EventTriggerType;

// In the order of EventTriggerType; the names are those EventSystem.Send takes.
constexpr std::array<std::string_view, 6> kTriggerTypes{"PointerDown", "PointerUp", "PointerClick",
                                                        "BeginDrag",   "Drag",      "EndDrag"};

// The enum value is a template parameter because a static property's getter is called without
// arguments; each instantiation is a plain function with its value built in.
template <EventTriggerType type>
std::string TypeName() {
  return EnumName(kTriggerTypes, type);
}

}  // namespace

// EventTriggerType.PointerClick and the rest are the names an entry's eventID takes.
void RegisterEventTrigger(Registry& registry) {
  ClassBinding<EventTriggerTypeNames>(registry, "EventTriggerType")
      .StaticProperty("PointerDown", &TypeName<EventTriggerType::PointerDown>)
      .StaticProperty("PointerUp", &TypeName<EventTriggerType::PointerUp>)
      .StaticProperty("PointerClick", &TypeName<EventTriggerType::PointerClick>)
      .StaticProperty("BeginDrag", &TypeName<EventTriggerType::BeginDrag>)
      .StaticProperty("Drag", &TypeName<EventTriggerType::Drag>)
      .StaticProperty("EndDrag", &TypeName<EventTriggerType::EndDrag>);

  // Listeners get a copy of the pointer event.
  using Event = EventTrigger::TriggerEvent;
  ClassBinding<Event>(registry, "TriggerEvent")
      .Method("AddListener", &Event::AddListener)
      .Method("RemoveAllListeners", &Event::RemoveAllListeners)
      .Property("listenerCount", &Event::listenerCount);

  using Entry = EventTrigger::Entry;
  // callback can be read but not assigned, so a script adds listeners to the entry's own event and
  // cannot swap in another.
  ClassBinding<Entry>(registry, "EventTriggerEntry")
      .Factory([] { return std::make_shared<Entry>(); })
      .Property(
          "eventID", [](const Entry& entry) { return EnumName(kTriggerTypes, entry.eventID); },
          [](Entry& entry, const std::string& name) {
            // The name is looked up before anything is assigned, so an unknown one throws and
            // leaves eventID as it was. The match is exact: "Drag" is found at index 4, while
            // "drag" throws with the known names listed.
            entry.eventID = EnumFromName<EventTriggerType>(kTriggerTypes, name, "trigger type");
          })
      .ReadOnlyField("callback", &Entry::callback);

  BindList<std::shared_ptr<Entry>, ListMaking::Shared>(registry, "EventTriggerEntryList");

  ClassBinding<EventTrigger, engine::Behaviour>(registry, "EventTrigger")
      .Note(
          "Answers PointerDown, PointerUp, PointerClick (a press and a release with no drag "
          "between), BeginDrag, Drag and EndDrag, the events the event system routes. An entry is "
          "an EventTriggerEntry (EventTrigger.Entry on a device).")
      .Property("triggers", &EventTrigger::triggers, &EventTrigger::set_triggers);
}

}  // namespace lua
