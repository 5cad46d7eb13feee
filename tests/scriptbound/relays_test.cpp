/*
 * Covers three components that pass engine events on to Lua: two forward pointer events, and one
 * maps animation event names to registered functions. The pointer tests build one scene holding a
 * behaviour, a window and a relay, step at least one frame so the relay is set up, then send
 * events and read Journal. The first argument tells the pointer relays apart: UIDragHelper passes
 * the script's own table, LuaDrag an object whose gameObject is the target. When both targets are
 * set, the window's table supplies the functions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/animator.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "scriptbound/ani_event.hpp"
#include "scriptbound/lua_drag.hpp"
#include "scriptbound/ui_drag_helper.hpp"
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

constexpr const char* kBehaviourPath = "Assets/LuaScripts/ui/list.lua.txt";
constexpr const char* kWindowPath = "Assets/LuaScripts/ui/shop.lua.txt";

// A table whose relay functions note which table (`who`) and which first argument they got.
std::string RelayScript(const std::string& who, bool withPress = true) {
  // `who` is pasted between single quotes in Lua source, so it must not contain a quote or a
  // backslash.
  std::string script = "local M = { who = '" + who + "' }\n";
  // The raw string needs its own delimiter because the Lua text contains a parenthesis followed by
  // a quote, which would end a plain one. Inside, rawequal tests for the very same table without
  // metamethods, so "table list" proves identity. Other arguments are named by their gameObject.
  // An entry reads "list.drag(table list, 0)", with the button number last.
  script += R"lua(
    local function name(x)
      if rawequal(x, M) then return "table " .. M.who end
      return x.gameObject.name
    end
    local function note(event)
      return function(first, data)
        Journal[#Journal + 1] = M.who .. "." .. event .. "(" .. name(first) .. ", " .. data.button .. ")"
      end
    end
    M.beginDrag, M.drag, M.endDrag = note("beginDrag"), note("drag"), note("endDrag")
    M.OnDrag, M.OnPointerUp = note("OnDrag"), note("OnPointerUp")
  )lua";
  // Leaving the press function out lets a test see whether a relay falls back to the other
  // target's function.
  if (withPress) script += "M.OnPointerDown = note('OnPointerDown')\n";
  return script + "return M\n";
}

class RelaysTest : public ScriptboundTest {
 protected:
  RelaysTest() {
    scripts[kBehaviourPath] = RelayScript("list");
    // The window's script has no OnPointerDown while the behaviour's has one; the LuaDrag test
    // with both targets depends on this difference.
    scripts[kWindowPath] = RelayScript("shop", false);
  }

  // A scene of a behaviour ("List"), a window ("Shop") and the relay object ("Relay") that
  // carries `relay` with its fields.
  engine::GameObject& Scene(const json& relay) {
    // The child names List and Shop are what the relay's "ref" fields point to, and Relay is what
    // the lookup below searches for, so they have to change together.
    return Instantiate(
        {{"name", "Root"},
         {"children",
          {{{"name", "List"},
            {"components",
             {{{"type", "LuaBehaviour"}, {"fields", {{"scriptPath", kBehaviourPath}}}}}}},
           {{"name", "Shop"},
            {"components", {{{"type", "LuaWindow"}, {"fields", {{"scriptPath", kWindowPath}}}}}}},
           {{"name", "Relay"}, {"components", {relay}}}}}});
  }
  // Takes the root returned by Scene; the result of Find is dereferenced unchecked, so the child
  // must exist.
  static engine::GameObject& Relay(engine::GameObject& root) {
    return root.transform().Find("Relay")->gameObject();
  }
  // The button shows up in the journal as a number: left is 0, right is 1 and middle is 2.
  static PointerEventData Event(InputButton button = InputButton::Left) {
    PointerEventData data;
    data.button = button;
    return data;
  }
  // Sends one whole gesture in the order begin, move, end. The order matters because a move after
  // the end is no longer forwarded.
  void Drag(engine::GameObject& target, InputButton button = InputButton::Left) {
    EventSystem::Send(target, PointerEventKind::BeginDrag, Event(button));
    EventSystem::Send(target, PointerEventKind::Drag, Event(button));
    EventSystem::Send(target, PointerEventKind::EndDrag, Event(button));
  }
};

// A false flag leaves the field out altogether, so the helper has no such target and registers
// nothing for it.
json Helper(bool window, bool behaviour) {
  json fields = json::object();
  if (window) fields["luaWindow"] = {{"ref", "Shop"}};
  if (behaviour) fields["luaBehaviour"] = {{"ref", "List"}};
  return {{"type", "UIDragHelper"}, {"fields", fields}};
}

TEST_F(RelaysTest, DragHelperWithBothTargetsRegistersTheWindowsTableOnly) {
  engine::GameObject& root = Scene(Helper(true, true));
  Frames(1);
  Drag(Relay(root));
  // Three entries and not six: the behaviour's table, though also set, is not registered.
  EXPECT_THAT(Journal(), ElementsAre("shop.beginDrag(table shop, 0)", "shop.drag(table shop, 0)",
                                     "shop.endDrag(table shop, 0)"));
}

TEST_F(RelaysTest, DragHelperWithOnlyTheBehaviourRegistersItsTable) {
  engine::GameObject& root = Scene(Helper(false, true));
  Frames(1);
  EventSystem::Send(Relay(root), PointerEventKind::BeginDrag, Event());
  EXPECT_THAT(Journal(), ElementsAre("list.beginDrag(table list, 0)"));
}

TEST_F(RelaysTest, DragHelperNeverPassesOnASecondaryButtonDrag) {
  engine::GameObject& root = Scene(Helper(true, false));
  Frames(1);
  Drag(Relay(root), InputButton::Right);
  Drag(Relay(root), InputButton::Middle);
  EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(RelaysTest, ATableRegisteredTwiceIsCalledTwiceAndOneUnregisterTakesOneAway) {
  // No targets are set, so the only registrations are the two made by hand below.
  engine::GameObject& root = Scene(Helper(false, false));
  Frames(1);
  auto* helper = Relay(root).GetComponent<UIDragHelper>();
  // The table fetched here is the one the script returned; the journal shows it as "table list".
  const lua::Table list =
      root.transform().Find("List")->gameObject().GetComponent<LuaBehaviour>()->GetMetatable();
  helper->RegisterLua(list);
  helper->RegisterLua(list);
  EventSystem::Send(Relay(root), PointerEventKind::BeginDrag, Event());
  // Removes one of the two equal entries. The first event makes two calls and the second makes
  // one, three in total, and one begin handler remains.
  helper->UnregisterLua(list);
  EventSystem::Send(Relay(root), PointerEventKind::BeginDrag, Event());
  EXPECT_THAT(Journal(),
              ElementsAre("list.beginDrag(table list, 0)", "list.beginDrag(table list, 0)",
                          "list.beginDrag(table list, 0)"));
  EXPECT_EQ(helper->onBeginDrag.size(), 1U);
}

TEST_F(RelaysTest, ADragAfterTheEndReachesNothing) {
  engine::GameObject& root = Scene(Helper(true, false));
  Frames(1);
  Drag(Relay(root));
  // The gesture above has already made three entries; this stray move must not add a fourth.
  EventSystem::Send(Relay(root), PointerEventKind::Drag, Event());
  EXPECT_EQ(Journal().size(), 3U);
}

TEST_F(RelaysTest, ScriptsFindTheHelperAndFeedItEventsOfTheirOwn) {
  engine::GameObject& root = Scene(Helper(true, false));
  Frames(1);
  // The script gets only the window's handle and reaches the helper through the window's parent.
  // Unregistering with a table fetched anew from Lua must match the one the helper registered
  // itself, so the second begin event adds nothing.
  runtime->SetGlobal(
      "Shop", Handle(*root.transform().Find("Shop")->gameObject().GetComponent<LuaWindow>()));
  runtime->DoString(R"(
    local relay = Shop.gameObject.transform.parent:Find("Relay").gameObject
    local helper = relay:GetComponent("UIDragHelper")
    helper:OnBeginDrag(PointerEventData())
    helper:UnregisterLua(helper.luaWindow:GetMetatable())
    helper:OnBeginDrag(PointerEventData())
  )",
                    "feed");
  EXPECT_THAT(Journal(), ElementsAre("shop.beginDrag(table shop, 0)"));
}

json LuaDragOf(const json& fields) { return {{"type", "LuaDrag"}, {"fields", fields}}; }

TEST_F(RelaysTest, LuaDragWithBothTargetsTakesTheWindowsFunctionsAndCallsThemForEachTarget) {
  engine::GameObject& root =
      Scene(LuaDragOf({{"LuaBehaviour", {{"ref", "List"}}}, {"LuaWindow", {{"ref", "Shop"}}}}));
  Frames(1);
  // A right-button drag is forwarded here, whereas UIDragHelper drops it. One event gives two
  // calls of the window's function, first with List and then with Shop.
  EventSystem::Send(Relay(root), PointerEventKind::Drag, Event(InputButton::Right));
  EventSystem::Send(Relay(root), PointerEventKind::Down, Event());
  EventSystem::Send(Relay(root), PointerEventKind::Up, Event());
  // The window's table has no OnPointerDown, so there is none at all.
  EXPECT_THAT(Journal(), ElementsAre("shop.OnDrag(List, 1)", "shop.OnDrag(Shop, 1)",
                                     "shop.OnPointerUp(List, 0)", "shop.OnPointerUp(Shop, 0)"));
}

TEST_F(RelaysTest, LuaDragWithADelayRecordsTheWaitAndForwardsNoPress) {
  engine::GameObject& root =
      Scene(LuaDragOf({{"LuaBehaviour", {{"ref", "List"}}}, {"Delay", 0.5}}));
  // Four frames of 0.25 put the clock at 1.0 when the press arrives; adding the delay of 0.5 gives
  // the expected wait time of 1.5. The behaviour's script does have OnPointerDown, so the empty
  // journal is due to the delay alone.
  Frames(4, 0.25);
  EventSystem::Send(Relay(root), PointerEventKind::Down, Event());
  auto* drag = Relay(root).GetComponent<LuaDrag>();
  EXPECT_TRUE(drag->WaitStart);
  EXPECT_FLOAT_EQ(drag->WaitStartTime, 1.5F);
  EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(RelaysTest, LuaDragWithoutADelayForwardsThePress) {
  engine::GameObject& root = Scene(LuaDragOf({{"LuaBehaviour", {{"ref", "List"}}}}));
  Frames(1);
  EventSystem::Send(Relay(root), PointerEventKind::Down, Event(InputButton::Middle));
  EXPECT_THAT(Journal(), ElementsAre("list.OnPointerDown(List, 2)"));
}

class AniEventTest : public ScriptboundTest {
 protected:
  // A one-second clip with two events: AniFunc at 0.5 with the parameter "hit", and at 0.6 a
  // function name that no component on the object provides.
  engine::GameObject& Animated() {
    return Instantiate(
        {{"name", "Coin"},
         {"components",
          {{{"type", "Animator"},
            {"fields",
             {{"controller",
               {{"animationClips",
                 {{{"name", "Spin"},
                   {"length", 1},
                   {"events",
                    {{{"time", 0.5}, {"functionName", "AniFunc"}, {"stringParameter", "hit"}},
                     {{"time", 0.6}, {"functionName", "Missing"}}}}}}}}}}}},
           {{"type", "AniEvent"}}}}});
  }
};

TEST_F(AniEventTest, ANameRegisteredTwiceCallsOnlyTheFirstFunction) {
  engine::GameObject& coin = Animated();
  runtime->SetGlobal("E", Handle(*coin.GetComponent<AniEvent>()));
  // Registering a name again neither replaces nor adds to the first function, so "hit" is
  // journaled once as "first". Calling a name nobody registered leaves the journal as it was.
  runtime->DoString(R"(
    E:RegisterFunction(function() Journal[#Journal + 1] = "first" end, "hit")
    E:RegisterFunction(function() Journal[#Journal + 1] = "second" end, "hit")
    E:AniFunc("hit")
    E:AniFunc("unknown")
  )",
                    "register");
  EXPECT_EQ(runtime->DoString("return table.concat(Journal, ',')", "j")[0].AsString(), "first");
}

}  // namespace
}  // namespace scriptbound_testing

namespace scriptbound_testing {
namespace {

TEST_F(AniEventTest, AnAnimationEventCallsTheFunctionOfItsName) {
  engine::GameObject& coin = Animated();
  runtime->SetGlobal("E", Handle(*coin.GetComponent<AniEvent>()));
  runtime->DoString("E:RegisterFunction(function() Journal[#Journal + 1] = 'hit' end, 'hit')", "r");
  coin.GetComponent<engine::Animator>()->Play("Spin");
  // Four frames of 0.1 reach 0.4, before the event at 0.5. The fifth frame fires it, and the sixth
  // reaches 0.6, where the unhandled name is logged once as an error.
  Frames(4, 0.1);
  EXPECT_EQ(runtime->DoString("return table.concat(Journal, ',')", "j")[0].AsString(), "");
  Frames(1, 0.1);
  EXPECT_EQ(runtime->DoString("return table.concat(Journal, ',')", "j")[0].AsString(), "hit");
  Frames(1, 0.1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "AnimationEvent 'Missing'"), 1);
}

TEST_F(AniEventTest, AnEntryWithoutAFunctionIsLogged) {
  engine::GameObject& coin = Animated();
  // An empty function is accepted at registration; the message comes only when the name is called.
  coin.GetComponent<AniEvent>()->RegisterFunction({}, "hit");
  coin.GetComponent<AniEvent>()->AniFunc("hit");
  EXPECT_TRUE(log.Contains("[AniEvent] no find function"));
}

TEST_F(AniEventTest, DestructionReleasesEveryFunction) {
  engine::GameObject& coin = Animated();
  // Counted after the object exists, so the difference comes from the two registered functions
  // alone. The script clears E to drop its handle to the component.
  const int before = RegistryReferences(*runtime);
  runtime->SetGlobal("E", Handle(*coin.GetComponent<AniEvent>()));
  runtime->DoString(
      "E:RegisterFunction(function() end, 'a') E:RegisterFunction(function() end, 'b') E = nil",
      "r");
  EXPECT_EQ(RegistryReferences(*runtime), before + 2);
  // Destroy takes full effect in the next frame, so the count is compared only after one has been
  // stepped.
  engine.Destroy(&coin);
  Frames(1);
  EXPECT_EQ(RegistryReferences(*runtime), before);
}

}  // namespace
}  // namespace scriptbound_testing
