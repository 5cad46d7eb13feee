/*
 * Steps a timeline director through engine frames and checks its time, its state and the
 * notifications it sends. A helper attaches recorders to the three callbacks, and each one writes
 * the event with the time the director reports at that moment, so one list shows both the order of
 * events and whether time was already reset. Other tests set times outside the timeline, stop a
 * director from inside its own callback, and build directors from JSON documents with good and bad
 * fields.
 */
#include "platform/engine/playable_director.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/document_error.hpp"
#include "platform/engine/timeline_components.hpp"

namespace {

using engine::DirectorWrapMode;
using engine::PlayableDirector;
using engine::PlayState;

// Directors live on game objects owned by the engine; `heard_` gathers the events of all directors
// a test makes, in order of arrival.
class PlayableDirectorTest : public engine_testing::EngineTest {
 protected:
  // A director of a one-second timeline that writes what it hears to heard_.
  PlayableDirector& MakeDirector(DirectorWrapMode mode, double duration = 1.0) {
    auto& director = engine.CreateGameObject("Intro").AddComponent<PlayableDirector>();
    director.playableAsset =
        std::make_shared<engine::PlayableAsset>(engine::PlayableAsset{"intro", duration});
    director.extrapolationMode = mode;
    // The callbacks capture the fixture, so they may only fire while the test object exists.
    director.played = [this](PlayableDirector& d) { Hear("played", d); };
    director.paused = [this](PlayableDirector& d) { Hear("paused", d); };
    director.stopped = [this](PlayableDirector& d) { Hear("stopped", d); };
    return director;
  }

  void Hear(const char* what, const PlayableDirector& director) {
    // std::to_string gives six decimals, and four characters keep two of them: 0.5 becomes "0.50".
    // That holds for times from 0 up to but not including 10.
    heard_.push_back(std::string(what) + "@" + std::to_string(director.time()).substr(0, 4));
  }

  std::vector<std::string> heard_;
};

// One second of timeline, three frames of 0.4 s: the end is passed in the third.
TEST_F(PlayableDirectorTest, TheWrapModeDecidesWhatHappensAtTheEnd) {
  struct Case {
    DirectorWrapMode mode;
    double time;
    PlayState state;
    std::vector<std::string> heard;
  };
  // Three frames reach 1.2 s on a timeline of 1 s. None goes back to 0 and stops, Hold stays at
  // 1.0, and Loop keeps the excess of 0.2. Hold and Loop remain Playing and send no further event.
  const Case cases[] = {
      {DirectorWrapMode::None, 0.0, PlayState::Paused, {"played@0.00", "stopped@0.00"}},
      {DirectorWrapMode::Hold, 1.0, PlayState::Playing, {"played@0.00"}},
      {DirectorWrapMode::Loop, 0.2, PlayState::Playing, {"played@0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The list is shared by all cases, so the events of the previous director have to go first.
    heard_.clear();
    auto& director = MakeDirector(c.mode);
    director.Play();
    Frames(2, 0.4);
    EXPECT_NEAR(director.time(), 0.8, 1e-9);
    Frames(1, 0.4);
    EXPECT_NEAR(director.time(), c.time, 1e-9);
    EXPECT_EQ(director.state(), c.state);
    EXPECT_EQ(heard_, c.heard);
    // Removes the director before the next case, whose frames would otherwise advance it as well.
    engine.DestroyImmediate(&director.gameObject());
  }
}

TEST_F(PlayableDirectorTest, PauseHoldsTheTimeAndStopGoesBackToTheStart) {
  auto& director = MakeDirector(DirectorWrapMode::Hold, 10);
  // Play starts from this time and Stop returns to it, which is why the first and last events both
  // read 0.50.
  director.set_initialTime(0.5);
  director.Resume();  // never started: nothing to resume
  EXPECT_EQ(director.state(), PlayState::Paused);
  director.Play();
  Frames(2);
  director.Pause();
  Frames(3);
  // Two default frames of 0.25 s lead from 0.5 to 1.0, and the three frames during the pause add
  // nothing.
  EXPECT_DOUBLE_EQ(director.time(), 1.0);
  director.Resume();
  Frames(1);
  director.Play();  // already playing: no second "played"
  director.Stop();
  director.Stop();  // already stopped: heard once
  EXPECT_DOUBLE_EQ(director.time(), 0.5);
  EXPECT_EQ(director.state(), PlayState::Paused);
  // Resuming sends "played" a second time, at the held time. "stopped" reads 0.50 because the time
  // is put back before the callback runs.
  EXPECT_EQ(heard_, (std::vector<std::string>{"played@0.50", "paused@1.00", "played@1.00",
                                              "stopped@0.50"}));
}

TEST_F(PlayableDirectorTest, EvaluatePlacesATimeSetOutsideTheTimeline) {
  struct Case {
    DirectorWrapMode mode;
    double set;
    double placed;
    PlayState state;
  };
  // The times are multiples of a quarter, which doubles hold exactly, so the results can be
  // compared tightly. Hold limits 2.5 to the end, Loop leaves 0.25 of 2.25, and None treats a time
  // past the end as finished and stops.
  const Case cases[] = {
      {DirectorWrapMode::Hold, 2.5, 1.0, PlayState::Playing},
      {DirectorWrapMode::Loop, 2.25, 0.25, PlayState::Playing},
      {DirectorWrapMode::None, 2.5, 0.0, PlayState::Paused},
      {DirectorWrapMode::Loop, -3, 0.0, PlayState::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    auto& director = MakeDirector(c.mode);
    director.Play();
    director.set_time(c.set);
    // Setting the time stores it as given; only Evaluate applies the wrap mode and any change of
    // state.
    EXPECT_DOUBLE_EQ(director.time(), c.set) << "kept until evaluated";
    director.Evaluate();
    EXPECT_DOUBLE_EQ(director.time(), c.placed);
    EXPECT_EQ(director.state(), c.state);
    engine.DestroyImmediate(&director.gameObject());
  }
  // NaN is refused when it is set, so it does not wait for Evaluate.
  EXPECT_THROW(MakeDirector(DirectorWrapMode::Hold).set_time(std::nan("")), std::invalid_argument);
}

TEST_F(PlayableDirectorTest, AListenerMayStopTheDirectorItHears) {
  auto& director = MakeDirector(DirectorWrapMode::Loop);
  // Replaces the recorder for "played", so only "stopped" can reach the list. Stop runs here while
  // Play is still on the stack, and Play must not set the state back to Playing afterwards.
  director.played = [](PlayableDirector& d) { d.Stop(); };
  director.Play();
  EXPECT_EQ(director.state(), PlayState::Paused);
  EXPECT_EQ(heard_, std::vector<std::string>{"stopped@0.00"});
  Frames(2);
  EXPECT_EQ(director.time(), 0.0) << "a stopped director does not move";
}

// Wraps the given fields in a document for one object with one component. The extra braces around
// the component make it a one-element array.
nlohmann::json DirectorDocument(const nlohmann::json& fields) {
  return {{"name", "Cutscene"},
          {"components", {{{"type", "PlayableDirector"}, {"fields", fields}}}}};
}

TEST_F(PlayableDirectorTest, ADocumentDirectorPlaysOnAwakeAndBadFieldsAreRefused) {
  // Must come before Instantiate, so that the type name "PlayableDirector" in the document can be
  // resolved.
  engine::RegisterTimelineComponents(engine.components());
  auto& object =
      engine.Instantiate(DirectorDocument({{"playableAsset", {{"name", "intro"}, {"duration", 2}}},
                                           {"extrapolationMode", "Loop"},
                                           {"initialTime", 0.5}}));
  auto* director = object.GetComponent<PlayableDirector>();
  ASSERT_NE(director, nullptr);
  // Nobody called Play: a director from a document starts by itself unless `playOnAwake` is false,
  // as the second document shows. That one also leaves out the asset's name, which is accepted.
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_EQ(director->playableAsset->name, "intro");
  Frames(7);  // 0.5 + 1.75 wraps to 0.25
  EXPECT_DOUBLE_EQ(director->time(), 0.25);

  auto& quiet = engine.Instantiate(
      DirectorDocument({{"playableAsset", {{"duration", 1}}}, {"playOnAwake", false}}));
  EXPECT_EQ(quiet.GetComponent<PlayableDirector>()->state(), PlayState::Paused);

  // Covers both wrong JSON types, such as a number for the asset or text for a duration, and
  // values of the right type that are not allowed, such as a negative duration or an unknown mode
  // name.
  const nlohmann::json bad[] = {
      {{"playableAsset", 3}},
      {{"playableAsset", {{"duration", -1}}}},
      {{"playableAsset", {{"duration", "long"}}}},
      {{"extrapolationMode", "Bounce"}},
      {{"extrapolationMode", 1}},
      {{"initialTime", "soon"}},
  };
  for (const auto& fields : bad) {
    SCOPED_TRACE(fields.dump());
    // Each bad document must raise the document error type, so a raw JSON library exception
    // escaping from the parsing would fail here.
    EXPECT_THROW(engine.Instantiate(DirectorDocument(fields)), engine::DocumentError);
  }
}

}  // namespace
