/*
 * Steps an animator through frames and checks the state it reports and the events it fires. The
 * fixture gives one object an animator with three clips and a receiver that writes accepted events
 * to the journal. Tests call Play, advance time with Frames, then read the state info or collect
 * the journal with Take. A default frame lasts 0.25 s, so four frames make one second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine_fixture.hpp"
#include "platform/engine/animator.hpp"

namespace {

using engine_testing::Journal;
using ::testing::ElementsAre;

// Sits on the same object as the animator and records the parameter of each Beat event; for other
// function names it returns false and records nothing.
class Beats : public engine::Behaviour, public engine::IAnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view function, const std::string& parameter) override {
    if (function != "Beat") return false;
    Journal().push_back(parameter);
    return true;
  }
};

class AnimatorStateTest : public engine_testing::EngineTest {
 protected:
  // Run loops and carries an event in the middle, Wave holds its end, and Blink gives only a name,
  // so it also shows what a clip without a length does.
  AnimatorStateTest() {
    engine::GameObject& object = engine.CreateGameObject("Hero");
    animator_ = &object.AddComponent<engine::Animator>();
    object.AddComponent<Beats>();
    animator_->runtimeAnimatorController = std::make_shared<engine::RuntimeAnimatorController>(
        nlohmann::json::parse(R"({"animationClips": [
          {"name": "Run", "length": 1, "wrapMode": "Loop", "tag": "Moving", "frameRate": 30,
           "events": [{"time": 0.5, "functionName": "Beat", "stringParameter": "step"}]},
          {"name": "Wave", "length": 2, "wrapMode": "ClampForever"},
          {"name": "Blink"}]})")
            .get<engine::RuntimeAnimatorController>());
  }

  engine::Animator* animator_ = nullptr;
};

TEST_F(AnimatorStateTest, NormalizedTimeCountsCyclesOfALoopAndStopsAtOneOtherwise) {
  struct Case {
    const char* clip;
    int frames;
    // Time played times speed, divided by the clip's length. Run after 10 frames is 2.5 s / 1 s =
    // 2.5. Wave after 3 frames is 0.75 s / 2 s = 0.375, and after 12 it would be 1.5 but stops at
    // 1.
    double normalizedTime;
    bool loop;
    float speed = 1;
  };
  const Case cases[] = {
      {"Run", 3, 0.75, true},   {"Run", 10, 2.5, true},    {"Run", 3, 1.5, true, 2},
      {"Run", 3, 0.0, true, 0}, {"Wave", 3, 0.375, false}, {"Wave", 12, 1.0, false},
      {"Blink", 1, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.frames));
    animator_->speed = c.speed;
    // Playing a clip that is already running starts it from zero: the third case follows Run at
    // 2.5 and still expects 1.5, from 0.75 s at double speed.
    ASSERT_TRUE(animator_->Play(c.clip));
    Frames(c.frames);
    const engine::AnimatorStateInfo info = animator_->GetCurrentAnimatorStateInfo(0);
    EXPECT_DOUBLE_EQ(info.normalizedTime, c.normalizedTime);
    EXPECT_EQ(info.loop, c.loop);
    EXPECT_TRUE(info.IsName(c.clip));
    // A state answers to its short name and to its path with the layer's name in front, and the
    // two hashes differ.
    EXPECT_TRUE(info.IsName(std::string("Base Layer.") + c.clip));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.shortNameHash, engine::Animator::StringToHash(c.clip));
    EXPECT_NE(info.fullPathHash, info.shortNameHash);
  }
}

TEST_F(AnimatorStateTest, ALoopFiresItsEventsEachCycleButOncePerFrame) {
  animator_->Play("Run");
  Frames(4);  // 1.0 s: the beat at 0.5
  EXPECT_THAT(Take(), ElementsAre("step"));
  Frames(4);  // 2.0 s: the second cycle's beat
  EXPECT_THAT(Take(), ElementsAre("step"));
  // Goes from 2.0 s to 5.25 s and passes the beats at 2.5, 3.5 and 4.5, yet only one event is
  // expected. The normalized time still counts all the cycles.
  Frames(1, 3.25);  // one frame over several cycles
  EXPECT_THAT(Take(), ElementsAre("step"));
  EXPECT_DOUBLE_EQ(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 5.25);
}

TEST_F(AnimatorStateTest, OtherLayersAndAnIdleAnimatorHaveAStateOfNoName) {
  const auto idle = animator_->GetCurrentAnimatorStateInfo(0);
  EXPECT_FALSE(idle.IsName(""));
  EXPECT_FALSE(idle.IsTag(""));
  EXPECT_EQ(idle.shortNameHash, 0);
  animator_->Play("Run");
  const auto run = animator_->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(run.IsTag("Moving"));
  EXPECT_FALSE(run.IsTag("Still"));
  EXPECT_DOUBLE_EQ(run.length, 1.0);
  // Playing Run on layer 0 leaves layer 1 without a state: the call still returns an info, with
  // length 0.
  const auto other = animator_->GetCurrentAnimatorStateInfo(1);
  EXPECT_FALSE(other.IsName("Run"));
  EXPECT_EQ(other.length, 0.0);
}

// Each document breaks a single field; a name alone is enough for a clip, as Blink shows.
TEST_F(AnimatorStateTest, ClipsRefuseWrapModesAndRatesTheyCannotPlay) {
  for (const char* clip :
       {R"({"name": "A", "wrapMode": "PingPong"})", R"({"name": "A", "wrapMode": 2})",
        R"({"name": "A", "frameRate": 0})", R"({"name": "A", "frameRate": -30})",
        R"({"name": "A", "length": "long"})"}) {
    SCOPED_TRACE(clip);
    // Parsed outside the expectation, so a slip in the JSON text fails the test instead of passing
    // as a refusal.
    const auto document =
        nlohmann::json::parse(std::string(R"({"animationClips": [)") + clip + "]}");
    EXPECT_ANY_THROW(document.get<engine::RuntimeAnimatorController>());
  }
}

}  // namespace
