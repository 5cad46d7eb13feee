/*
 * Builds small canvases from JSON nodes and checks which elements a screen point hits, in what
 * order, and where a press then goes. Square describes a positioned Image, Make turns a node tree
 * into live objects in the fixture's engine, and HitsAt reduces a raycast to object names,
 * front-most first. Later tests send a pointer event or click a button and read the outcome from
 * the return value, the journal or a counter. Canvases stay until destroyed, so a test that loops
 * over cases must remove each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface_fixture.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"

namespace engine_testing {
namespace {

using engine::EventSystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Journals the name of its own object, which tells a test whose handler ran.
class Tapped : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(const engine::PointerEventData&) override {
    Journal().push_back(gameObject().name() + ".down");
  }
};

// A square of `side` canvas units with its lower-left corner at (x, y) on the screen.
json Square(const std::string& name, float x, float y, float side, json extra = json::array(),
            json children = json::array()) {
  json components =
      json::array({Placed({0, 0}, {0, 0}, {side, side}, {x, y}, {0, 0}), Plain("Image")});
  for (auto& component : extra) components.push_back(component);
  return Node(name, components, std::move(children));
}

class InterfaceRaycastTest : public InterfaceTest {
 protected:
  std::vector<std::string> HitsAt(float x, float y) {
    std::vector<std::string> names;
    for (auto* object : EventSystem::RaycastAll(engine, kScreen, {x, y})) {
      names.push_back(object->name());
    }
    return names;
  }
};

TEST_F(InterfaceRaycastTest, WhatDrawsLaterIsHitFirst) {
  // Drawing goes parent, children, then next sibling: Back, Badge, Front. The point (22, 10) lies
  // in Back (0 to 50), Badge (15 to 25 across, 5 to 15 up) and Front (20 to 70 across), and the
  // hits come in the reverse of that order.
  Make(Node("Canvas", {Plain("Canvas")},
            {Square("Back", 0, 0, 50, json::array(), {Square("Badge", 15, 5, 10)}),
             Square("Front", 20, 0, 50), Square("Aside", 150, 50, 10)}));
  EXPECT_THAT(HitsAt(22, 10), ElementsAre("Front", "Badge", "Back"));
  EXPECT_THAT(HitsAt(5, 5), ElementsAre("Back"));
  EXPECT_THAT(HitsAt(100, 90), IsEmpty());
  // Edges: the lower-left is inside, the upper-right just outside.
  EXPECT_THAT(HitsAt(150, 50), ElementsAre("Aside"));
  EXPECT_THAT(HitsAt(160, 60), IsEmpty());
}

TEST_F(InterfaceRaycastTest, ASwitchedOffRaycasterStopsEveryHitOnItsCanvas) {
  auto& front =
      Make(Node("Front", {Plain("Canvas", {{"sortingOrder", 1}}), Plain("GraphicRaycaster")},
                {Square("Dialog", 0, 0, 50)}));
  Make(Node("Back", {Plain("Canvas")}, {Square("Board", 0, 0, 50)}));
  EXPECT_THAT(HitsAt(10, 10), ElementsAre("Dialog", "Board"));
  auto* raycaster = front.GetComponent<engine::GraphicRaycaster>();
  ASSERT_NE(raycaster, nullptr);
  raycaster->set_enabled(false);
  EXPECT_THAT(HitsAt(10, 10), ElementsAre("Board"));  // the canvas without one still takes it
  // The disabled raycaster is still on the object; one enabled raycaster beside it is enough to
  // bring the hits back.
  front.AddComponent<engine::GraphicRaycaster>();
  EXPECT_THAT(HitsAt(10, 10), ElementsAre("Dialog", "Board"));
}

// Angles are in degrees, and a positive z turns counterclockwise on the screen.
json Turned(float x, float y, float z) {
  return Plain("Transform", {{"localEulerAngles", {x, y, z}}});
}

// Each square turns about its lower-left corner (its pivot): hits follow the turned square, not
// the screen rectangle around it, and a turned parent carries its children round with it.
TEST_F(InterfaceRaycastTest, TurnedElementsAreHitInsideTheirTurnedRects) {
  // For a quarter turn a local point (u, v) lands at (100 - v, 20 + u), so the 40-unit square
  // covers x 60 to 100 and y 20 to 60; (120, 40) would hit just the unturned one. Under the turned
  // Holder, the child's local 10 to 20 by 0 to 10 becomes x 90 to 100 and y 30 to 40, which holds
  // (95, 35).
  const struct {
    const char* what;
    json node;
    std::vector<std::pair<float, float>> inside;
    std::vector<std::pair<float, float>> outside;
  } cases[] = {
      {"a quarter turn",
       Square("Sq", 100, 20, 40, json::array({Turned(0, 0, 90)})),
       {{80, 40}, {61, 59}},
       {{120, 40}, {101, 30}}},
      // A diamond standing on its pivot; its bounding box's corners are not it.
      {"an eighth of a turn",
       Square("Sq", 100, 20, 40, json::array({Turned(0, 0, 45)})),
       {{100, 70}, {100, 22}, {120, 45}},
       {{125, 25}, {75, 25}, {125, 72}}},
      {"under a turned parent",
       Node("Holder", {Placed({0, 0}, {0, 0}, {0, 0}, {100, 20}, {0, 0}), Turned(0, 0, 90)},
            {Square("Sq", 10, 0, 10)}),
       {{95, 35}},
       {{115, 25}, {105, 35}}},
      // Seen edge-on it covers nothing.
      {"edge-on", Square("Sq", 100, 20, 40, json::array({Turned(0, 90, 0)})), {}, {{100, 30}}},
  };
  for (const auto& c : cases) {
    auto& root = Make(Node("Canvas", {Plain("Canvas")}, {c.node}));
    for (const auto& [x, y] : c.inside) EXPECT_THAT(HitsAt(x, y), ElementsAre("Sq")) << c.what;
    for (const auto& [x, y] : c.outside) EXPECT_THAT(HitsAt(x, y), IsEmpty()) << c.what;
    // No frame runs between cases, so the canvas has to go at once or its square would still be
    // hit in the next case.
    engine.DestroyImmediate(&root);
  }
}

TEST_F(InterfaceRaycastTest, MasksAndRectMasksLimitWhereWhatIsBelowThemIsHit) {
  for (const char* mask : {"Mask", "RectMask2D"}) {
    // Content (0 to 80) sticks out of the Window (0 to 40) that masks it. The point (60, 60) is
    // inside Content but outside the mask, so nothing is hit; at (30, 30) both are, as a mask
    // leaves its own element hittable.
    auto& root = Make(Node(
        "Canvas", {Plain("Canvas")},
        {Square("Window", 0, 0, 40, json::array({Plain(mask)}), {Square("Content", 0, 0, 80)})}));
    EXPECT_THAT(HitsAt(30, 30), ElementsAre("Content", "Window")) << mask;
    EXPECT_THAT(HitsAt(60, 60), IsEmpty()) << mask;
    engine.DestroyImmediate(&root);
  }
}

TEST_F(InterfaceRaycastTest, GroupsThatDoNotBlockRaycastsAndNonTargetsAreNotHit) {
  // Ghost and Decor both cover (10, 10) and come after Under, yet neither is reported. Own opts
  // out of the Ghosts group above it, so Solid (40 to 60) can be hit again at (45, 45).
  Make(Node("Canvas", {Plain("Canvas")},
            {Square("Under", 0, 0, 50),
             Node("Ghosts", {Plain("CanvasGroup", {{"blocksRaycasts", false}})},
                  {Square("Ghost", 0, 0, 50),
                   Node("Own", {Plain("CanvasGroup", {{"ignoreParentGroups", true}})},
                        {Square("Solid", 40, 40, 20)})}),
             Node("Decor", {Placed({0, 0}, {0, 0}, {50, 50}, {0, 0}, {0, 0}),
                            Plain("Image", {{"raycastTarget", false}})})}));
  EXPECT_THAT(HitsAt(10, 10), ElementsAre("Under"));
  EXPECT_THAT(HitsAt(45, 45), ElementsAre("Solid", "Under"));
}

TEST_F(InterfaceRaycastTest, OverlayCanvasesAreHitBeforeCameraCanvasesAndHigherOrdersFirst) {
  Make(Node("Overlay", {Plain("Canvas", {{"sortingOrder", -5}})},
            {Square("OverlayButton", 0, 0, 50)}));
  // Order 50 is the highest here, yet the overlay at -5 still comes first: the render mode is
  // compared before the sorting order.
  Make(Node("World",
            {Plain("Canvas", {{"renderMode", "ScreenSpaceCamera"},
                              {"worldCamera", "UICamera"},
                              {"sortingOrder", 50}})},
            {Square("WorldButton", 0, 0, 50)}));
  Make(Node("Popup", {Plain("Canvas", {{"sortingOrder", 3}})}, {Square("PopupButton", 0, 0, 50)}));
  EXPECT_THAT(HitsAt(10, 10), ElementsAre("PopupButton", "OverlayButton", "WorldButton"));
}

TEST_F(InterfaceRaycastTest, APointerEventGoesToTheTopmostTargetOrItsNearestHandler) {
  auto& root = Make(Node("Canvas", {Plain("Canvas")},
                         {Square("Button", 0, 0, 50, json::array(), {Square("Label", 10, 10, 20)}),
                          Square("Elsewhere", 100, 0, 50)}));
  // Label gets no handler. It covers (15, 15) on top of Button, so the press has to climb from
  // Label to its parent.
  root.transform().Find("Button")->gameObject().AddComponent<Tapped>();
  engine::PointerEventData data;
  data.position = {15, 15};
  EXPECT_EQ(EventSystem::SendAt(engine, kScreen, engine::PointerEventKind::Down, data),
            engine.Find("Button"));
  // Elsewhere is hit, but neither it nor an ancestor handles presses, so the result is null, the
  // same as for a point that hits nothing.
  data.position = {110, 10};
  EXPECT_EQ(EventSystem::SendAt(engine, kScreen, engine::PointerEventKind::Down, data), nullptr);
  data.position = {190, 90};
  EXPECT_EQ(EventSystem::SendAt(engine, kScreen, engine::PointerEventKind::Down, data), nullptr);
  EXPECT_THAT(Take(), ElementsAre("Button.down"));
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST_F(InterfaceRaycastTest, AButtonBelowAGroupThatIsNotInteractableIgnoresPresses) {
  // Locked refuses presses for what lies below it. Own breaks the chain with ignoreParentGroups,
  // so Free works; Off is interactable itself, but that cannot lift the refusal of the group
  // above.
  auto& root = Make(Node("Canvas", {Plain("Canvas")},
                         {Node("Locked", {Plain("CanvasGroup", {{"interactable", false}})},
                               {Node("Button", {Plain("Button")}),
                                Node("Own", {Plain("CanvasGroup", {{"ignoreParentGroups", true}})},
                                     {Node("Free", {Plain("Button")})}),
                                Node("Off", {Plain("CanvasGroup", {{"interactable", true}})},
                                     {Node("StillLocked", {Plain("Button")})})})}));
  int presses = 0;
  for (const char* path : {"Locked/Button", "Locked/Own/Free", "Locked/Off/StillLocked"}) {
    root.transform().Find(path)->gameObject().GetComponent<engine::Button>()->AddListener(
        [&presses] { ++presses; });
  }
  const auto click = [&](const char* path) {
    return root.transform().Find(path)->gameObject().GetComponent<engine::Button>()->Click();
  };
  EXPECT_FALSE(click("Locked/Button"));
  EXPECT_TRUE(click("Locked/Own/Free"));
  EXPECT_FALSE(click("Locked/Off/StillLocked"));
  // Three clicks, one accepted: a refused click must not reach the listeners.
  EXPECT_EQ(presses, 1);
  // A disabled group no longer counts, so the same button takes presses again without a change to
  // itself.
  root.transform().Find("Locked")->gameObject().GetComponent<engine::CanvasGroup>()->set_enabled(
      false);
  EXPECT_TRUE(click("Locked/Button"));
}

}  // namespace
}  // namespace engine_testing
