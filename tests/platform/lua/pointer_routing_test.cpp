/*
 * Sends pointer events by name from Lua to C++ handlers, and places an element through its
 * RectTransform. The fixture builds a small object tree in a host engine and publishes it as Lua
 * globals. A script's Send on tile climbs to Panel, where the Recorder notes the event. Tests then
 * check both sides: what the script got back, and what the recorder or the transform holds in C++.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lua_fixture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using lua_testing::LuaFixture;

// Hears every kind of pointer event and writes down which, with the event's x.
class Recorder : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  // Entries stay in order of arrival, so a test can check the sequence as well as the kinds.
  std::vector<std::string> heard;

  void OnPointerDown(const engine::PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const engine::PointerEventData& e) override { Note("up", e); }
  void OnBeginDrag(const engine::PointerEventData& e) override { Note("begin", e); }
  void OnDrag(const engine::PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(const engine::PointerEventData& e) override { Note("end", e); }

 private:
  // The x is cut to a whole number, so a BeginDrag at x 3.0 is noted as "begin 3".
  void Note(const char* kind, const engine::PointerEventData& e) {
    heard.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(e.position.x)));
  }
};

// Recorder has no binder here: scripts reach it just through EventSystem.Send, while the tests
// read it from C++.
constexpr std::array<lua::Runtime::Binder, 10> kBinders{
    &lua::RegisterVector2,    &lua::RegisterRect,          &lua::RegisterPointerEventData,
    &lua::RegisterObject,     &lua::RegisterComponent,     &lua::RegisterBehaviour,
    &lua::RegisterTransform,  &lua::RegisterRectTransform, &lua::RegisterGameObject,
    &lua::RegisterEventSystem};

// Panel (with a recorder) holding Tile (with none) and a bare Other object elsewhere.
class PointerRoutingTest : public LuaFixture {
 protected:
  // Tile gets a RectTransform but no handler, so an event sent to it has to go up to its parent.
  // Other has neither a handler nor a parent, which gives the case where nothing answers.
  PointerRoutingTest() : LuaFixture(kBinders) {
    auto& panel = engine_.CreateGameObject("Panel");
    auto& tile = engine_.CreateGameObject("Tile");
    auto& other = engine_.CreateGameObject("Other");
    tile.transform().SetParent(&panel.transform());
    recorder_ = &panel.AddComponent<Recorder>();
    placement_ = &tile.AddComponent<engine::RectTransform>();
    lua::Table globals = runtime_.Globals();
    globals.Set("panel", lua::ObjectValue(runtime_.state(), &panel));
    globals.Set("tile", lua::ObjectValue(runtime_.state(), &tile));
    globals.Set("other", lua::ObjectValue(runtime_.state(), &other));
    globals.Set("placement", lua::ObjectValue(runtime_.state(), placement_));
  }

  // As a member of the derived class this is built after runtime_ and destroyed before it, so the
  // globals set in the constructor outlast it.
  engine::Engine engine_;
  // Both pointers are borrowed from components of engine_'s objects and are set in the
  // constructor.
  Recorder* recorder_ = nullptr;
  engine::RectTransform* placement_ = nullptr;
};

TEST_F(PointerRoutingTest, EachNamedEventReachesItsHandlerThroughTheNearestParentThatHasOne) {
  // Each event carries its own index as x, which ties a name to the handler it reached: the third
  // name, BeginDrag, must show up as "begin 3". Send returns the object that handled the event, or
  // nil when none did.
  const auto results = Run(R"(
    local names = { "PointerDown", "PointerUp", "BeginDrag", "Drag", "EndDrag" }
    local handledBy = {}
    for i, name in ipairs(names) do
      local event = PointerEventData()
      event.position = Vector2(i, 0)
      handledBy[i] = EventSystem.Send(tile, name, event).name
    end
    return table.concat(handledBy, " "), EventSystem.Send(other, "PointerDown", PointerEventData()) == nil
  )");
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[0].AsString(), "Panel Panel Panel Panel Panel");
  EXPECT_TRUE(results[1].AsBoolean()) << "an object without handlers above it handles nothing";
  // Exactly five entries also proves that the event sent to other did not end up at Panel's
  // recorder.
  EXPECT_THAT(recorder_->heard, ElementsAre("down 1", "up 2", "begin 3", "drag 4", "end 5"));
}

// Names must match exactly, including case, and an empty one is refused too. The tile has a
// handler above it, so the error comes from the name alone, and the empty recorder shows that no
// handler ran.
TEST_F(PointerRoutingTest, AnUnknownEventNameIsAScriptErrorNamingTheKnownOnes) {
  for (const char* name : {"Click", "pointerdown", ""}) {
    EXPECT_THAT(ErrorOf(std::string("EventSystem.Send(tile, '") + name + "', PointerEventData())"),
                HasSubstr("(PointerDown, PointerUp, BeginDrag, Drag or EndDrag)"))
        << name;
  }
  EXPECT_TRUE(recorder_->heard.empty());
}

TEST_F(PointerRoutingTest, ScriptsPlaceAnElementByItsAnchoredPositionAndSize) {
  const auto results = Run(R"(
    placement.anchoredPosition = Vector2(120, -40)
    placement.sizeDelta = Vector2(176, 198)
    local copy = placement.anchoredPosition
    copy.x = 5  -- a copy: the element stays where it was put
    return placement.anchoredPosition.x, placement.rect.width, placement.rect.height
  )");
  ASSERT_EQ(results.size(), 3U);
  // Reading anchoredPosition hands out a copy, so copy.x = 5 leaves 120 in place; to move the
  // element a script assigns a whole Vector2. The rect's width and height follow sizeDelta.
  EXPECT_EQ(results[0].AsNumber(), 120);
  EXPECT_EQ(results[1].AsNumber(), 176);
  EXPECT_EQ(results[2].AsNumber(), 198);
  // Read from the C++ component itself, to show that the script's assignments reached the host
  // object.
  EXPECT_EQ(placement_->anchoredPosition.y, -40);
  EXPECT_EQ(placement_->sizeDelta.x, 176);
}

}  // namespace
