/*
 * Checks how the engine counts time, when it renders and what ends its loop. Frames steps the
 * engine by a given number of seconds, which makes the time sums exact, while Run lets the engine
 * loop by itself until something stops it. Hooks and recorders note what happened in which frame.
 * The wall clock test uses no engine: it sets process-wide clock state and puts it back at the
 * end.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/wall_clock.hpp"

namespace {

using engine_testing::EngineTest;
using engine_testing::Recorder;

TEST_F(EngineTest, TimeFollowsTheFramesAndTheScale) {
  Frames(2, 0.5);
  EXPECT_EQ(engine::Time::frameCount(), 2);
  EXPECT_DOUBLE_EQ(engine::Time::time(), 1.0);
  // The new scale affects later frames only: time becomes 1.0 + 0.5 * 0.5 = 1.25, while unscaled
  // time goes from 1.0 to 1.5.
  engine.set_timeScale(0.5);
  Frames(1, 0.5);
  EXPECT_DOUBLE_EQ(engine::Time::deltaTime(), 0.25);
  EXPECT_DOUBLE_EQ(engine::Time::unscaledDeltaTime(), 0.5);
  EXPECT_DOUBLE_EQ(engine::Time::time(), 1.25);
  EXPECT_DOUBLE_EQ(engine::Time::unscaledTime(), 1.5);
  EXPECT_GE(engine::Time::realtimeSinceStartup(), 0.0);
}

TEST_F(EngineTest, OnlyEveryNthFrameIsRendered) {
  MakeRecorder("A");
  int rendered = 0;
  engine.SetRenderHook([&] { ++rendered; });
  // Seven frames at an interval of 3 hold two full intervals, hence two renderings. OnGUI runs
  // with the rendering, Update in all seven frames.
  engine.set_renderFrameInterval(3);
  Frames(7);
  EXPECT_EQ(rendered, 2);
  EXPECT_EQ(engine.renderedFrameCount(), 2);
  const auto journal = Take();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.OnGUI"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 7);
}

TEST_F(EngineTest, TheFrameEndHookEndsEveryFrameRenderedOrNot) {
  std::vector<std::string> order;
  engine.SetRenderHook(
      [&] { order.push_back("render " + std::to_string(engine.time().frameCount)); });
  // Both hooks write to one list, so the order inside a frame shows: in frame 2, the only one
  // rendered, the end hook comes after the render hook.
  engine.SetFrameEndHook(
      [&] { order.push_back("end " + std::to_string(engine.time().frameCount)); });
  engine.set_renderFrameInterval(2);
  Frames(3);
  EXPECT_THAT(order, ::testing::ElementsAre("end 1", "render 2", "end 2", "end 3"));
}

TEST_F(EngineTest, RunPacesFramesAndEndsOnPredicateQuitOrStop) {
  engine.set_targetFrameRate(100);
  const auto started = std::chrono::steady_clock::now();
  // The predicate is true while fewer than 5 frames have run, so the loop ends with the count at
  // exactly 5.
  engine.Run([&] { return engine.time().frameCount < 5; });
  EXPECT_EQ(engine.time().frameCount, 5);
  // Five frames paced at 100 per second cannot take less than four periods.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(40));

  engine.set_targetFrameRate(-1);
  Recorder& quitter = MakeRecorder("Q");
  // The count carries on from the first Run, so Quit comes in the third frame of the second. The
  // predicate there is constantly true, which leaves Quit as the one thing that can end the loop;
  // no ninth frame starts.
  quitter.onUpdate = [&](Recorder&) {
    if (engine.time().frameCount == 8) engine.Quit();
  };
  engine.Run([] { return true; });
  EXPECT_EQ(engine.time().frameCount, 8);
}

TEST_F(EngineTest, RunHonoursAStopToken) {
  engine.set_targetFrameRate(-1);
  std::stop_source source;
  Recorder& stopper = MakeRecorder("S");
  stopper.onUpdate = [&](Recorder&) {
    // The stop is requested from inside frame 3. That frame still counts, and Run starts no
    // fourth.
    if (engine.time().frameCount == 3) source.request_stop();
  };
  engine.Run(source.get_token());
  EXPECT_EQ(engine.time().frameCount, 3);
}

TEST(WallClock, FixedOffsetAndZoneCanBeSet) {
  using namespace std::chrono;
  const sys_days day = year{2024} / March / 31;
  const auto instant = day + hours{23} + minutes{30} + seconds{15} + milliseconds{250};
  engine::WallClock::SetFixed(instant);
  // The zone offset changes Local but not Now or Utc: 23:30:15.250 plus 60 minutes is 00:30:15.250
  // the next day, while Utc still reads the 31st.
  engine::WallClock::SetZoneOffset(minutes{60});
  EXPECT_EQ(engine::WallClock::Now(), instant);
  const engine::LocalDateTime local = engine::WallClock::Local();
  EXPECT_EQ(local.year, 2024);
  EXPECT_EQ(local.month, 4);  // an hour east of UTC it is already April
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.hour, 0);
  EXPECT_EQ(local.minute, 30);
  EXPECT_EQ(local.second, 15);
  EXPECT_EQ(local.millisecond, 250);
  EXPECT_EQ(local.dayOfWeek, 1);  // Monday
  EXPECT_EQ(engine::WallClock::Utc().day, 31);

  // An offset replaces the fixed instant with a running clock moved by that much. The two clocks
  // are read one after the other, so the check allows five seconds.
  engine::WallClock::SetOffset(hours{-48});
  const auto shifted = engine::WallClock::Now() - system_clock::now();
  EXPECT_LT(abs(shifted + hours{48}), seconds{5});
  // The settings are static and would otherwise reach later tests in the same process.
  engine::WallClock::Reset();
  EXPECT_LT(abs(engine::WallClock::Now() - system_clock::now()), seconds{5});
}

}  // namespace
