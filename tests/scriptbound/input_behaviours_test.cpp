/*
 * Tests how pointer events reach script hooks through two components with different rules. One
 * passes on presses, releases and drags of any button; the other follows drags of the primary
 * button only and stops when the drag ends or the component is disabled. Events are sent to an
 * instantiated object, the script notes each call in the Journal, and the tests compare that list.
 * Scripts that fail to bind are covered for both components.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "scriptbound/lua_input_behaviour.hpp"
#include "scriptbound/ui_drag_behaviour.hpp"
#include "scriptbound_fixture.hpp"

namespace scriptbound_testing {
namespace {

using engine::EventSystem;
using engine::InputButton;
using engine::PointerEventData;
using engine::PointerEventKind;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each pointer hook notes its name, the button and the event's x position.
constexpr const char* kPointerScript = R"(
  local M = {}
  local function note(name)
    return function(self, event)
      Journal[#Journal + 1] = name .. " " .. event.button .. " " .. math.floor(event.position.x)
    end
  end
  M.pointerDown, M.pointerUp, M.drag = note("down"), note("up"), note("drag")
  M.beginDrag, M.endDrag = note("begin"), note("end")
  return M
)";

class InputBehavioursTest : public ScriptboundTest {
 protected:
  // Each test gives its events different x values, so an entry in the Journal can be traced to the
  // event that caused it.
  static PointerEventData Event(InputButton button, float x) {
    PointerEventData data;
    data.button = button;
    data.position = {x, 0};
    return data;
  }
};

// The script text is embedded in the template, so these tests need no entry in the scripts table,
// unlike the drag tests below.
json InputTemplate(const std::string& script, const json& variables = json::array()) {
  return {{"name", "Pad"},
          {"components",
           {{{"type", "LuaInputBehaviour"},
             {"fields",
              {{"script", {{"name", "pad.lua"}, {"text", script}}}, {"variables", variables}}}}}}};
}

TEST_F(InputBehavioursTest, InputBehaviourPassesEveryPressReleaseAndDragOfAnyButton) {
  engine::GameObject& pad = Instantiate(InputTemplate(kPointerScript));
  EventSystem::Send(pad, PointerEventKind::Down, Event(InputButton::Right, 1));
  EventSystem::Send(pad, PointerEventKind::Drag, Event(InputButton::Middle, 2));
  EventSystem::Send(pad, PointerEventKind::Up, Event(InputButton::Left, 3));
  // An entry reads hook, button, x. The buttons arrive in the script as numbers: left is 0, right
  // is 1 and middle is 2.
  EXPECT_THAT(Journal(), ElementsAre("down 1 1", "drag 2 2", "up 0 3"));
}

TEST_F(InputBehavioursTest, InputBehaviourStoresNamedValuesUnderMonoPrefixedTrimmedNames) {
  engine::GameObject& pad = Instantiate(InputTemplate(
      "return {}",
      json::array({{{"name", " speed "}, {"value", 4}}, {{"name", " "}, {"value", 1}}})));
  // The table is published as a global so that a script can count its keys.
  runtime->SetGlobal("T", pad.GetComponent<LuaInputBehaviour>()->GetMetatable());
  const auto results = runtime->DoString(
      "local n = 0 for _ in pairs(T) do n = n + 1 end return T._Mono_speed, n", "c");
  // The name " speed " is trimmed and then prefixed, which gives _Mono_speed.
  EXPECT_EQ(results[0].AsInteger(), 4);
  // The name that is only a space adds no key, so the prefix is not stored on its own either.
  EXPECT_EQ(results[1].AsInteger(), 1);
}

TEST_F(InputBehavioursTest, AFailedInputBindingReachesTheEngineAndLeavesItInert) {
  // The first script returns two values and the second returns one that is not a table; both break
  // the same rule and give the same message.
  for (const char* script : {"return {}, {}", "return 7"}) {
    // Clearing in each round makes the count of one below apply to this script alone.
    log.Clear();
    engine::GameObject& pad = Instantiate(InputTemplate(script));
    // The failure is not logged as an error under the object's name, as LuaBehaviour does it, but
    // arrives in the log as an exception.
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_EQ(log.Count(engine::LogType::Exception, "the script must return one table"), 1)
        << ::testing::PrintToString(log.messages());
    EXPECT_FALSE(pad.GetComponent<LuaInputBehaviour>()->GetMetatable().IsValid());
    // An event to a component without a bound script must do nothing; the Journal is checked after
    // both rounds.
    EventSystem::Send(pad, PointerEventKind::Down, Event(InputButton::Left, 1));
  }
  EXPECT_THAT(Journal(), IsEmpty());
}

json DragTemplate() {
  return {{"name", "Handle"},
          {"components",
           {{{"type", "UIDragBehaviour"},
             {"fields", {{"scriptPath", "Assets/LuaScripts/ui/handle.lua.txt"}}}}}}};
}

TEST_F(InputBehavioursTest, DragBehaviourTakesPrimaryDragsOnlyAndNothingAfterTheEnd) {
  scripts["Assets/LuaScripts/ui/handle.lua.txt"] = kPointerScript;
  engine::GameObject& handle = Instantiate(DragTemplate());
  // The whole right-button drag, x 1 to 3, is ignored, including its end.
  EventSystem::Send(handle, PointerEventKind::BeginDrag, Event(InputButton::Right, 1));
  EventSystem::Send(handle, PointerEventKind::Drag, Event(InputButton::Right, 2));
  EventSystem::Send(handle, PointerEventKind::EndDrag, Event(InputButton::Right, 3));
  EventSystem::Send(handle, PointerEventKind::BeginDrag, Event(InputButton::Left, 4));
  EventSystem::Send(handle, PointerEventKind::Drag, Event(InputButton::Left, 5));
  EventSystem::Send(handle, PointerEventKind::EndDrag, Event(InputButton::Left, 6));
  // The drag ended at x 6, so this late move is dropped although it comes from the right button
  // for dragging, the left one.
  EventSystem::Send(handle, PointerEventKind::Drag, Event(InputButton::Left, 7));
  EXPECT_THAT(Journal(), ElementsAre("begin 0 4", "drag 0 5", "end 0 6"));
}

TEST_F(InputBehavioursTest, DragBehaviourIgnoresDragsWhileItIsDisabled) {
  scripts["Assets/LuaScripts/ui/handle.lua.txt"] = kPointerScript;
  engine::GameObject& handle = Instantiate(DragTemplate());
  auto* drag = handle.GetComponent<UIDragBehaviour>();
  // The handlers are called directly and not through EventSystem, so the component's own check of
  // its enabled state is what is tested, whatever the dispatcher does with disabled components.
  drag->OnBeginDrag(Event(InputButton::Left, 1));
  // Disabling happens in the middle of a drag that had begun normally, so the earlier begin must
  // not be enough to let the next move through.
  drag->set_enabled(false);
  drag->OnDrag(Event(InputButton::Left, 2));
  EXPECT_THAT(Journal(), ElementsAre("begin 0 1"));
}

TEST_F(InputBehavioursTest, AFailedDragBindingReachesTheEngine) {
  scripts["Assets/LuaScripts/ui/handle.lua.txt"] = "return 5";
  Instantiate(DragTemplate());
  // The number 5 is no table, so the drag component reports the same message as the input
  // component, also as an exception.
  EXPECT_EQ(log.Count(engine::LogType::Exception, "the script must return one table"), 1);
  EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace scriptbound_testing
