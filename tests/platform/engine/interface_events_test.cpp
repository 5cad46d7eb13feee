/*
 * Covers what happens to interface objects while the engine runs: pointer events, animation
 * events, gradients and the queues for canvas rebuilding. Presser and Listener write each call to
 * the journal, and Take hands over the entries since the last look, so a test can check which
 * handlers ran and in what order. Controllers and gradients are read from JSON, and Frames moves
 * playback and rendering forward. Errors thrown by handlers and events without a receiver show up
 * in the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine_fixture.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/gradient.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/interface_components.hpp"

namespace engine_testing {
namespace {

using engine::EventSystem;
using engine::PointerEventData;
using engine::PointerEventKind;
using ::testing::ElementsAre;

class Presser : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  bool fail = false;
  void OnPointerDown(const PointerEventData& data) override {
    Journal().push_back(gameObject().name() + ".down " + std::to_string(data.pointerId));
    // Thrown after the journal entry, so a failing handler still leaves its trace.
    if (fail) throw std::runtime_error("press failed");
  }
};

class Listener : public engine::Behaviour, public engine::IAnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view function, const std::string& parameter) override {
    // False means not handled. An event that no receiver accepts is reported as an error, which
    // the clip test uses with 'Nobody'.
    if (function != "Hit") return false;
    Journal().push_back("Hit " + parameter);
    return true;
  }
};

using InterfaceEventsTest = EngineTest;

TEST_F(InterfaceEventsTest, AnEventGoesToTheNearestObjectWithHandlersAndEveryLiveOneThere) {
  engine::GameObject& panel = engine.CreateGameObject("Panel");
  auto& first = panel.AddComponent<Presser>();
  panel.AddComponent<Presser>().set_enabled(false);
  panel.AddComponent<Presser>();
  engine::GameObject& icon = engine.CreateGameObject("Icon");
  icon.transform().SetParent(&panel.transform());
  // Of the three handlers, the first throws and the second is disabled. Two journal entries
  // therefore show that the exception did not keep the third from its turn.
  first.fail = true;
  PointerEventData data;
  data.pointerId = 4;
  // The icon has no handler, so the event climbs to the panel, and Send returns the object that
  // took it.
  EXPECT_EQ(EventSystem::Send(icon, PointerEventKind::Down, data), &panel);
  EXPECT_THAT(Take(), ElementsAre("Panel.down 4", "Panel.down 4"));
  EXPECT_EQ(log.Count(engine::LogType::Exception, "press failed"), 1);
  // Presser handles only presses, so a drag finds no taker on the way up and Send returns null. An
  // inactive panel gives the same result below.
  EXPECT_EQ(EventSystem::Send(icon, PointerEventKind::Drag, data), nullptr);
  panel.SetActive(false);
  EXPECT_EQ(EventSystem::Send(panel, PointerEventKind::Down, data), nullptr);
}

nlohmann::json Controller() {
  // The events are deliberately out of time order: the one at 0.75 stands before the one at 0.25.
  return nlohmann::json::parse(R"({"animationClips": [
    {"name": "Spin", "length": 1, "events": [
      {"time": 0.75, "functionName": "Hit", "stringParameter": "late"},
      {"time": 0.25, "functionName": "Hit", "stringParameter": "early"},
      {"time": 0.5, "functionName": "Nobody"}]}]})");
}

TEST_F(InterfaceEventsTest, APlayedClipFiresEachEventOnceWhenItsTimeIsPassed) {
  engine::GameObject& coin = engine.CreateGameObject("Coin");
  auto& animator = coin.AddComponent<engine::Animator>();
  coin.AddComponent<Listener>();
  animator.runtimeAnimatorController = std::make_shared<engine::RuntimeAnimatorController>(
      Controller().get<engine::RuntimeAnimatorController>());
  // A clip name the controller does not have is refused with false.
  EXPECT_FALSE(animator.Play("Jump"));
  EXPECT_TRUE(animator.Play("Spin"));
  // Playback reaches 0.3 and passes the event at 0.25. The next frame reaches 0.6 and passes
  // 'Nobody' at 0.5.
  Frames(1, 0.3);
  EXPECT_THAT(Take(), ElementsAre("Hit early"));
  Frames(1, 0.3);
  EXPECT_EQ(log.Count(engine::LogType::Error,
                      "AnimationEvent 'Nobody' on animation 'Spin' has no receiver!"),
            1);
  // These frames pass 0.75 and then the end of the clip. Playback stops at the length of 1.0 and
  // does not start over, so no event fires twice.
  Frames(3, 0.3);
  EXPECT_THAT(Take(), ElementsAre("Hit late"));
  EXPECT_DOUBLE_EQ(animator.playbackTime(), 1.0);
}

// The speed multiplies the frame's time; a speed that is not above 0 holds the clip.
TEST_F(InterfaceEventsTest, TheSpeedScalesPlaybackAndHoldsItWhenNotAboveZero) {
  struct Case {
    float speed;
    double after;  // playback time after two frames of 0.2 s
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two frames of 0.2 at speed 4 would give 1.6, but playback is held at the clip's length of 1.
  // NaN is not above 0 in any comparison, so it holds the clip as 0 and -1 do.
  for (const Case c : {Case{1, 0.4}, Case{2, 0.8}, Case{0.5F, 0.2}, Case{4, 1.0}, Case{0, 0},
                       Case{-1, 0}, Case{nan, 0}}) {
    auto& animator = engine.CreateGameObject("Coin").AddComponent<engine::Animator>();
    animator.runtimeAnimatorController = std::make_shared<engine::RuntimeAnimatorController>(
        Controller().get<engine::RuntimeAnimatorController>());
    animator.speed = c.speed;
    ASSERT_TRUE(animator.Play("Spin"));
    Frames(2, 0.2);
    EXPECT_NEAR(animator.playbackTime(), c.after, 1e-6) << "speed " << c.speed;
  }
}

TEST_F(InterfaceEventsTest, BooleanParametersReadFalseUntilSet) {
  auto& animator = engine.CreateGameObject().AddComponent<engine::Animator>();
  // No controller is assigned here: parameters work without one, and an unknown name reads as
  // false.
  EXPECT_FALSE(animator.GetBool("On"));
  animator.SetBool("On", true);
  EXPECT_TRUE(animator.GetBool("On"));
}

TEST_F(InterfaceEventsTest, ControllersRefuseMalformedClips) {
  // In order: a clip without a name, a negative length, an event without a function name, and a
  // document without the animationClips member.
  for (const char* text :
       {R"({"animationClips": [{"length": 1}]})",
        R"({"animationClips": [{"name": "A", "length": -1}]})",
        R"({"animationClips": [{"name": "A", "events": [{"time": 1}]}]})", R"({"clips": []})"}) {
    EXPECT_ANY_THROW(nlohmann::json::parse(text).get<engine::RuntimeAnimatorController>()) << text;
  }
}

TEST_F(InterfaceEventsTest, GradientsBlendBetweenSortedKeysAndCapTheirKeys) {
  // The colour keys come last first and must be sorted before blending. At 0.25, between red at 0
  // and blue at 1, red is 0.75 and blue 0.25. The single alpha key applies at all times, so alpha
  // is 0.5 there too.
  const auto gradient = nlohmann::json::parse(R"({
    "colorKeys": [{"color": [0, 0, 1], "time": 1}, {"color": [1, 0, 0], "time": 0}],
    "alphaKeys": [{"alpha": 0.5, "time": 0.5}]})")
                            .get<engine::Gradient>();
  const engine::Color middle = gradient.Evaluate(0.25F);
  EXPECT_FLOAT_EQ(middle.r, 0.75F);
  EXPECT_FLOAT_EQ(middle.b, 0.25F);
  EXPECT_FLOAT_EQ(middle.a, 0.5F);
  // A gradient without keys of its own is opaque white.
  EXPECT_EQ(engine::Gradient().Evaluate(0.3F), (engine::Color{1, 1, 1, 1}));
  nlohmann::json many = {{"colorKeys", nlohmann::json::array()}};
  // Nine keys are too many, and the gradient is refused, not cut short.
  for (int i = 0; i < 9; ++i) many["colorKeys"].push_back({{"color", {1, 1, 1}}, {"time", 0}});
  EXPECT_THROW(many.get<engine::Gradient>(), std::invalid_argument);
}

TEST_F(InterfaceEventsTest, GraphicsQueueOnceForARebuildAndTheRenderedFrameEmptiesTheQueues) {
  // Registered but not added to the root, so that the lookup by name below meets a known type
  // which the object lacks and returns null.
  engine.components().Register<Presser>("Presser");
  engine::RegisterInterfaceComponents(engine.components());
  engine::GameObject& root = engine.Instantiate(nlohmann::json::parse(R"({
    "name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "hi"}}]}]})"));
  auto& queues = engine.canvasUpdates();
  auto* graphic = root.transform().Find("Label")->gameObject().GetComponent<engine::Graphic>();
  EXPECT_EQ(graphic->canvas(), root.GetComponent<engine::Canvas>());
  // Marking the label does not add a second entry if it is already waiting.
  graphic->SetVerticesDirty();
  EXPECT_EQ(queues.graphicRebuildQueue().size(), 1U);
  EXPECT_EQ(queues.layoutRebuildQueue().size(), 1U);
  EXPECT_EQ(engine.components().Get(root, "Canvas"), root.GetComponent<engine::Canvas>());
  EXPECT_EQ(engine.components().Get(root, "Presser"), nullptr);
  // With an interval of 2, the first frame is not rendered and the graphic stays queued. The
  // second is rendered, which rebuilds and empties both queues.
  engine.set_renderFrameInterval(2);
  Frames(1);
  EXPECT_EQ(queues.graphicRebuildQueue().size(), 1U);
  Frames(1);
  EXPECT_TRUE(queues.graphicRebuildQueue().empty());
  EXPECT_TRUE(queues.layoutRebuildQueue().empty());
}

}  // namespace
}  // namespace engine_testing
