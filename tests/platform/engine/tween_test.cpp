/*
 * Runs tweens on a simulated clock and checks the values they write, the callbacks they fire and
 * when they leave the service. A tween is made by the service, configured through chained setters
 * before the first frame, and then moved on by each engine step or by a direct Update call. It
 * reads its start value once its delay is over, eases towards the end value and by default is
 * removed when it completes. Sequences take over finished descriptions of tweens and play them on
 * one shared timeline. Expected numbers are worked out from elapsed time, mostly with a linear
 * ease.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/tween_service.hpp"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TweenTest : public engine_testing::EngineTest {
 protected:
  engine::Transform& MakeTransform(const std::string& name = "T") {
    return engine.CreateGameObject(name).transform();
  }
  // This is the service the engine steps, so its tweens move with Frames and engine.Step. A
  // service made by hand in a test has to be updated by that test.
  engine::TweenService& tweens() { return engine.tweens(); }
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  engine::Transform& t = MakeTransform();
  tweens().LocalMove(t, {100, 0, 0}, 1.0);
  Frames(1, 0.5);
  EXPECT_NEAR(t.localPosition().x, 75.0F, 1e-3F);  // 1 - (1 - 0.5)^2
  Frames(1, 0.5);
  EXPECT_FLOAT_EQ(t.localPosition().x, 100.0F);
  // A completed tween removes itself unless SetAutoKill(false) was asked for.
  EXPECT_EQ(tweens().activeCount(), 0U);
}

TEST_F(TweenTest, SameResultWhateverTheFrameRate) {
  // The same tween twice over the same clock times: once in the engine on frames of 1/60 s,
  // once in a service of its own on frames of 1/30 s.
  engine::Transform& a = MakeTransform("A");
  tweens()
      .LocalMove(a, {30, -60, 90}, 0.8)
      .SetEase(Ease::InOutCubic)
      .SetDelay(0.1)
      .SetLoops(3, LoopType::Yoyo);
  std::vector<Vector3> atA;
  std::vector<Vector3> atB;
  // Two steps of 1/60 s make one sample, so sample i is taken at the same clock time as sample i
  // of the coarse run. The 150 samples cover 5 s, well past the end at 0.1 + 3 * 0.8 = 2.5 s.
  for (int i = 1; i <= 150; ++i) {
    engine.Step(1.0 / 60.0);
    engine.Step(1.0 / 60.0);
    atA.push_back(a.localPosition());
  }
  engine::TweenService coarse;
  engine::Transform& c = MakeTransform("C");
  coarse.LocalMove(c, {30, -60, 90}, 0.8)
      .SetEase(Ease::InOutCubic)
      .SetDelay(0.1)
      .SetLoops(3, LoopType::Yoyo);
  for (int i = 1; i <= 150; ++i) {
    // The engine does not know this service, so it moves only here. Both arguments get the same
    // step, since no time scale is involved.
    coarse.Update(1.0 / 30.0, 1.0 / 30.0);
    atB.push_back(c.localPosition());
  }
  ASSERT_EQ(atA.size(), atB.size());
  for (std::size_t i = 0; i < atA.size(); ++i) {
    EXPECT_NEAR(atA[i].x, atB[i].x, 1e-3F) << "frame " << i;
    EXPECT_NEAR(atA[i].y, atB[i].y, 1e-3F) << "frame " << i;
  }
  // Three yoyo passes end at the far end.
  EXPECT_EQ(c.localPosition(), (Vector3{30, -60, 90}));
}

// One loop setting and where it must end: an even number of yoyo passes returns to the start, and
// incremental passes add up, so three of 100 end at 300. Zero loops count as one.
struct LoopCase {
  int loops;
  LoopType type;
  float endX;
  int stepCompletes;
};

TEST_F(TweenTest, LoopsEndWhereTheyShould) {
  const LoopCase cases[] = {
      {1, LoopType::Restart, 100, 1},     {3, LoopType::Restart, 100, 3},
      {2, LoopType::Yoyo, 0, 2},          {3, LoopType::Yoyo, 100, 3},
      {3, LoopType::Incremental, 300, 3}, {0, LoopType::Restart, 100, 1},
  };
  for (const LoopCase& c : cases) {
    engine::Transform& t = MakeTransform();
    int steps = 0;
    int completes = 0;
    tweens()
        .LocalMove(t, {100, 0, 0}, 0.5)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    // Four seconds are well past the longest case of 1.5 s. This shows that completion fires once
    // only, and that no callback is left holding the counters when the iteration ends.
    Frames(40, 0.1);
    EXPECT_FLOAT_EQ(t.localPosition().x, c.endX)
        << c.loops << " loops of type " << static_cast<int>(c.type);
    EXPECT_EQ(steps, c.stepCompletes) << c.loops;
    EXPECT_EQ(completes, 1) << c.loops;
  }
}

struct QuietLoopCase {
  LoopType type;
  // 1.3 s are two passes of 0.5 s and 0.3 s of the third. The third yoyo pass runs forward again,
  // hence 60; the incremental one starts at 200, hence 260.
  float at1300ms;  // in the third pass, 60 % of the way
  float endX;
};

// Loops nobody listens to between their ends: the passes still follow each other as they
// should, and the tween reports where it is.
TEST_F(TweenTest, LoopsWithoutListenersPassAndEndAsTheyShould) {
  const QuietLoopCase cases[] = {
      {LoopType::Restart, 60, 100},
      {LoopType::Yoyo, 60, 0},
      {LoopType::Incremental, 260, 400},
  };
  for (const QuietLoopCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    engine::Transform& t = MakeTransform();
    int completes = 0;
    engine::Tween& tween = tweens()
                               .LocalMove(t, {100, 0, 0}, 0.5)
                               .SetEase(Ease::Linear)
                               .SetLoops(4, c.type)
                               .OnComplete([&] { ++completes; });
    Frames(13, 0.1);
    EXPECT_NEAR(t.localPosition().x, c.at1300ms, 1e-3F);
    EXPECT_EQ(tween.CompletedLoops(), 2);
    // Elapsed counts across all passes and does not start again at zero with each one.
    EXPECT_NEAR(tween.Elapsed(), 1.3, 1e-9);
    Frames(27, 0.1);
    EXPECT_NEAR(t.localPosition().x, c.endX, 1e-3F);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, AHeldTweenOutlivesItsServiceWithItsClock) {
  engine::Transform& t = MakeTransform();
  std::shared_ptr<engine::Tween> held;
  {
    engine::TweenService service;
    // The setters return a reference only. shared_from_this gives the test a share in the tween,
    // which keeps it alive when the service goes away at the end of the block.
    held = service.LocalMove(t, {100, 0, 0}, 1.0).SetEase(Ease::Linear).shared_from_this();
    for (int i = 0; i < 3; ++i) service.Update(0.25, 0.25);
  }
  // The clock must still be right without the service: three updates of 0.25 s.
  EXPECT_DOUBLE_EQ(held->Elapsed(), 0.75);
  held->Pause();  // nothing left to tell
  EXPECT_FLOAT_EQ(t.localPosition().x, 75.0F);
}

TEST_F(TweenTest, EndlessLoopsRunOnAndCompleteEndsThePass) {
  engine::Transform& t = MakeTransform();
  bool completed = false;
  engine::Tween& tween = tweens()
                             .LocalMove(t, {100, 0, 0}, 1.0)
                             .SetEase(Ease::Linear)
                             .SetLoops(-1, LoopType::Yoyo)
                             .OnComplete([&] { completed = true; });
  // An even number of one-second passes brings a yoyo back to where it began.
  Frames(1000, 0.25);  // 250 s: 250 passes, back at the start
  EXPECT_NEAR(t.localPosition().x, 0.0F, 1e-3F);
  // The first second goes out to 100 and the remaining half second comes back to 50.
  Frames(6, 0.25);  // 1.5 s later: halfway back from the far end
  EXPECT_NEAR(t.localPosition().x, 50.0F, 1e-3F);
  EXPECT_FALSE(completed);
  // An endless tween has no last pass to jump to, so Complete finishes the pass it is in and still
  // fires the completion callback.
  tween.Complete();
  EXPECT_TRUE(completed);
  EXPECT_NEAR(t.localPosition().x, 0.0F, 1e-3F);  // the end of the current (backward) pass
}

TEST_F(TweenTest, CallbacksRunInOrderAndKillInsideOnUpdateIsSafe) {
  engine::Transform& t = MakeTransform();
  std::vector<std::string> calls;
  tweens()
      .LocalMove(t, {10, 0, 0}, 1.0)
      .OnStart([&] { calls.emplace_back("start"); })
      .OnUpdate([&] { calls.emplace_back("update"); })
      .OnStepComplete([&] { calls.emplace_back("step"); })
      .OnComplete([&] { calls.emplace_back("complete"); })
      .OnKill([&] { calls.emplace_back("kill"); });
  Frames(2, 0.5);
  // In the last frame the step callback comes before the update, and the kill callback comes last,
  // because completing also removes the tween.
  EXPECT_THAT(calls, ElementsAre("start", "update", "step", "update", "complete", "kill"));

  engine::Transform& u = MakeTransform("U");
  int updates = 0;
  int kills = 0;
  bool completed = false;
  // The callback needs the tween's address, which is known only when the whole chain has returned.
  // It captures this variable by reference and reads it in the first frame, after the assignment.
  engine::Tween* self = nullptr;
  engine::Tween& other = tweens().LocalMove(u, {0, 50, 0}, 1.0);
  self = &tweens()
              .LocalMove(u, {50, 0, 0}, 1.0)
              .OnUpdate([&] {
                ++updates;
                // Both tweens die and a new one is added while the service is in the middle of its
                // update. The killed tween gets no further update and no completion, just one kill
                // callback.
                self->Kill();
                other.Kill();
                // A tween made inside a callback is fine too.
                tweens().Scale(u, {2, 2, 2}, 0.1);
              })
              .OnKill([&] { ++kills; })
              .OnComplete([&] { completed = true; });
  Frames(5, 0.25);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(u.localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenUntouched) {
  engine::GameObject& object = engine.CreateGameObject("Coin");
  int writes = 0;
  int kills = 0;
  // The getter and setter say nothing about an object, so SetTarget is what ties this tween to the
  // transform's lifetime. LocalMove below needs no such call.
  tweens()
      .To([] { return 0.0F; }, [&](float) { ++writes; }, 1.0F, 1.0)
      .SetTarget(&object.transform())
      .OnKill([&] { ++kills; });
  tweens().LocalMove(object.transform(), {5, 5, 5}, 1.0);
  Frames(1, 0.25);
  EXPECT_EQ(writes, 1);
  engine.Destroy(&object);
  // No write may reach the destroyed target, yet the kill callback still fires once, and both
  // tweens leave the service.
  Frames(3, 0.25);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(tweens().activeCount(), 0U);
}

TEST_F(TweenTest, StartsFromWhereTheTargetIsAfterTheDelay) {
  engine::Transform& t = MakeTransform();
  tweens().LocalMove(t, {100, 0, 0}, 1.0).SetEase(Ease::Linear).SetDelay(0.5);
  Frames(1, 0.25);
  // The start is read when the delay ends, not when the tween is made. The way left is then 50 to
  // 100, and half of it gives 75.
  t.set_localPosition({50, 0, 0});  // moved by someone else during the delay
  Frames(1, 0.25);
  EXPECT_FLOAT_EQ(t.localPosition().x, 50.0F);
  Frames(2, 0.25);
  EXPECT_FLOAT_EQ(t.localPosition().x, 75.0F);
}

TEST_F(TweenTest, PauseTimeScaleAndIndependentUpdate) {
  engine::Transform& scaled = MakeTransform("S");
  engine::Transform& free = MakeTransform("F");
  engine::Tween& paused = tweens().LocalMove(scaled, {100, 0, 0}, 1.0).SetEase(Ease::Linear);
  // SetUpdate(true) makes this tween follow real time, so a time scale of 0 does not stop it.
  tweens().LocalMove(free, {100, 0, 0}, 1.0).SetEase(Ease::Linear).SetUpdate(true);
  paused.Pause();
  Frames(1, 0.25);
  EXPECT_FLOAT_EQ(scaled.localPosition().x, 0.0F);
  // Lifts the pause first, so that standing still in the next frame can come from the time scale
  // alone.
  paused.Play();
  engine.set_timeScale(0);
  Frames(1, 0.25);
  EXPECT_FLOAT_EQ(scaled.localPosition().x, 0.0F);
  EXPECT_FLOAT_EQ(free.localPosition().x, 50.0F);
}

// A running move takes a quicker road between the ends of its passes; a change made between
// frames must still show in the next one.
struct MidRunCase {
  const char* name;
  // Gets the running tween and a counter, which only the case that adds an update callback uses.
  std::function<void(engine::Tween&, int& updates)> change;
  float xAfter;  // after two more frames of 0.25 s
  int updates;
};

TEST_F(TweenTest, ChangesToARunningMoveShowInTheNextFrame) {
  // Every case is at 25 when the change is made and would reach 75 without it. InQuad is evaluated
  // at the full elapsed fraction, 0.75 * 0.75 = 0.5625, so a new ease does not start over from the
  // present position.
  const MidRunCase cases[] = {
      {"pause", [](engine::Tween& t, int&) { t.Pause(); }, 25.0F, 0},
      {"kill", [](engine::Tween& t, int&) { t.Kill(); }, 25.0F, 0},
      // Back to 0, then the 0.25 s delay again, then one frame of motion.
      {"restart", [](engine::Tween& t, int&) { t.Restart(); }, 25.0F, 0},
      {"ease", [](engine::Tween& t, int&) { t.SetEase(Ease::InQuad); }, 56.25F, 0},
      {"on update", [](engine::Tween& t, int& updates) { t.OnUpdate([&updates] { ++updates; }); },
       75.0F, 2},
  };
  for (const MidRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform& t = MakeTransform();
    int updates = 0;
    engine::Tween& tween =
        tweens().LocalMove(t, {100, 0, 0}, 1.0).SetEase(Ease::Linear).SetDelay(0.25);
    Frames(2);  // the delay, then a quarter of the way
    ASSERT_FLOAT_EQ(t.localPosition().x, 25.0F);
    c.change(tween, updates);
    Frames(2);
    EXPECT_FLOAT_EQ(t.localPosition().x, c.xAfter);
    EXPECT_EQ(updates, c.updates);
    // Paused or unfinished tweens would live on into the next case, and one of them has a callback
    // that refers to this iteration's counter.
    tweens().KillAll();
  }
}

TEST_F(TweenTest, RelativeSpeedBasedAndRestart) {
  engine::Transform& t = MakeTransform();
  t.set_localPosition({10, 0, 0});
  // Relative makes the end 10 + 40 = 50. Speed based turns 20 into a speed, so the move takes 40 /
  // 20 = 2 s. Without SetAutoKill(false) the tween would be gone before it could be restarted.
  engine::Tween& tween = tweens()
                             .LocalMove(t, {40, 0, 0}, 20.0)  // 20 units a second over 40 units
                             .SetRelative()
                             .SetSpeedBased()
                             .SetEase(Ease::Linear)
                             .SetAutoKill(false);
  Frames(1, 1.0);
  EXPECT_FLOAT_EQ(t.localPosition().x, 30.0F);
  Frames(1, 1.0);
  EXPECT_FLOAT_EQ(t.localPosition().x, 50.0F);
  EXPECT_TRUE(tween.IsComplete());
  // Restart puts the target back at once, before any frame. The offset of 40 is not added a second
  // time from where the move ended.
  tween.Restart();
  EXPECT_FLOAT_EQ(t.localPosition().x, 10.0F);
  Frames(1, 1.0);
  EXPECT_FLOAT_EQ(t.localPosition().x, 30.0F);
}

TEST_F(TweenTest, CustomCurveEasesAndABrokenCurveIsRefused) {
  engine::Transform& t = MakeTransform();
  // Flat tangents at both keys: the Hermite smoothstep 3t^2 - 2t^3, 0.15625 at t = 0.25.
  engine::AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
  tweens().LocalMove(t, {100, 0, 0}, 1.0).SetEase(curve);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 100.
  Frames(1, 0.25);
  EXPECT_NEAR(t.localPosition().x, 15.625F, 1e-3F);

  engine::Transform& u = MakeTransform("U");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  engine::AnimationCurve broken({{0, 0, 0, 0}, {1, nan, 0, 0}});
  tweens().LocalMove(u, {100, 0, 0}, 1.0).SetEase(broken);
  // The curve is checked when it is set, so the warning is there before the first frame.
  EXPECT_EQ(
      log.Count(engine::LogType::Warning, "easing curve has a key that is not a finite number"), 1);
  Frames(1, 0.5);
  EXPECT_NEAR(u.localPosition().x, 75.0F, 1e-3F);  // the default ease kept
}

// The outcome of one duration after a single frame of 0.25 s; a position of 100 also means that
// the tween completed.
struct DurationCase {
  double duration;
  float xAfterOneFrame;
  bool warns;
};

TEST_F(TweenTest, BadDurationsHaveDefinedResults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Zero is a valid length and ends at once without a warning. Negative and NaN durations end the
  // same way but warn. 1e30 is valid too, just too long for any visible motion.
  const DurationCase cases[] = {
      {0.0, 100, false}, {-2.0, 100, true}, {nan, 100, true}, {1e30, 0, false}};
  for (const DurationCase& c : cases) {
    log.Clear();
    engine::Transform& t = MakeTransform();
    bool completed = false;
    // Endless loops of no length would never use up the frame's time, so such a tween has to
    // complete in spite of SetLoops(-1).
    tweens().LocalMove(t, {100, 0, 0}, c.duration).SetLoops(-1).OnComplete([&] {
      completed = true;
    });
    Frames(1, 0.25);
    EXPECT_NEAR(t.localPosition().x, c.xAfterOneFrame, 1e-3F) << c.duration;
    EXPECT_EQ(completed, c.xAfterOneFrame == 100) << c.duration;
    EXPECT_EQ(log.Count(engine::LogType::Warning, "is not a length of time"), c.warns ? 1 : 0)
        << c.duration;
  }
}

TEST_F(TweenTest, PathPassesThroughItsPointsAndEndsOnTheLast) {
  const std::vector<Vector3> points{{100, 100, 0}, {200, 0, 0}, {300, 150, 5}};
  for (engine::PathType type : {engine::PathType::CatmullRom, engine::PathType::Linear}) {
    engine::Transform& t = MakeTransform();
    tweens().LocalPath(t, points, 2.0, type, 10).SetEase(Ease::Linear);
    // Holds the smallest distance seen so far to each point, starting far above any real one.
    std::vector<float> closest(points.size(), 1e9F);
    // The 2000 steps cover the whole 2 s. The straight path is about 463 long, so a step is about
    // 0.23 and some sample must fall well within 0.6 of each point.
    for (int i = 0; i < 2000; ++i) {
      engine.Step(0.001);
      const Vector3 p = t.localPosition();
      for (std::size_t k = 0; k < points.size(); ++k) {
        const Vector3 d = p - points[k];
        closest[k] = std::min(closest[k], std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
      }
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_LT(closest[k], 0.6F) << "point " << k << " type " << static_cast<int>(type);
    }
    // The end is compared exactly: the last point itself is written, not a value close to it on
    // the curve.
    EXPECT_EQ(t.localPosition(), points.back());
  }
}

TEST_F(TweenTest, LinearPathMovesAtConstantSpeed) {
  engine::Transform& t = MakeTransform();
  // Segments of 100 and 300: a quarter of the time reaches the first corner.
  tweens()
      .LocalPath(t, {{100, 0, 0}, {100, 300, 0}}, 1.0, engine::PathType::Linear)
      .SetEase(Ease::Linear);
  Frames(1, 0.25);
  EXPECT_NEAR(t.localPosition().x, 100.0F, 1e-3F);
  EXPECT_NEAR(t.localPosition().y, 0.0F, 1e-3F);
  // Half the time is 200 of the 400 units: 100 to the corner and 100 up the second segment. Equal
  // time for each segment would still have the target at the corner.
  Frames(1, 0.25);
  EXPECT_NEAR(t.localPosition().y, 100.0F, 1e-3F);
}

// A path that runs along +x for 100, then along +y for 100: the mode decides which axis of the
// target ends up along the way it is going, and how much of the turn it may take.
TEST_F(TweenTest, ALookingPathTweenFacesTheWayAlongItsPath) {
  using engine::PathMode;
  struct Case {
    PathMode mode;
    // Zero turns looking off, even in a mode that would otherwise rotate the target.
    float lookAhead;
    Vector3 forwardOnFirstLeg;   // at a quarter of the time, on the way along +x
    Vector3 forwardOnSecondLeg;  // at three quarters, on the way along +y
  };
  const Vector3 z{0, 0, 1};
  const Case cases[] = {
      {PathMode::Full3D, 0.01F, {1, 0, 0}, {0, 1, 0}},
      // Seen from above, going up has no direction: the turn of the first leg stays.
      {PathMode::TopDown2D, 0.01F, {1, 0, 0}, {1, 0, 0}},
      // Turning about z only leaves forward alone; right is along the path (checked below).
      {PathMode::Sidescroller2D, 0.01F, z, z},
      {PathMode::Ignore, 0.01F, z, z},
      {PathMode::Full3D, 0.0F, z, z},  // not looking
  };
  for (const Case& c : cases) {
    engine::Transform& t = MakeTransform();
    tweens()
        .LocalPath(t, {{100, 0, 0}, {100, 100, 0}}, 1.0, engine::PathType::Linear, 10, false,
                   c.mode)
        .SetEase(Ease::Linear)
        .SetLookAt(c.lookAhead);
    // Compares axis by axis with a small tolerance, since the directions come out of a rotation.
    const auto near = [](Vector3 a, Vector3 b) {
      return std::abs(a.x - b.x) < 1e-4F && std::abs(a.y - b.y) < 1e-4F &&
             std::abs(a.z - b.z) < 1e-4F;
    };
    // 50 of the 200 units: the middle of the first leg.
    Frames(1, 0.25);
    EXPECT_TRUE(near(t.forward(), c.forwardOnFirstLeg)) << static_cast<int>(c.mode) << " first leg";
    // Forward stays on z here just as it does with Ignore, so only the right axis shows that the
    // target was turned at all.
    if (c.mode == PathMode::Sidescroller2D) {
      EXPECT_TRUE(near(t.right(), {1, 0, 0}));
    }
    // Three quarters of the time puts the target at (100, 50, 0), the middle of the second leg.
    Frames(1, 0.5);
    EXPECT_TRUE(near(t.forward(), c.forwardOnSecondLeg))
        << static_cast<int>(c.mode) << " second leg";
    if (c.mode == PathMode::Sidescroller2D) {
      EXPECT_TRUE(near(t.right(), {0, 1, 0}));
    }
    // At the end there is nothing ahead: it keeps facing the way it arrived.
    Frames(1, 0.25);
    EXPECT_TRUE(near(t.forward(), c.forwardOnSecondLeg)) << static_cast<int>(c.mode) << " end";
  }
}

TEST_F(TweenTest, AYoyoPathFacesBackOnItsWayBack) {
  engine::Transform& t = MakeTransform();
  // The path's single point is its end; it begins where the transform stands, at the origin.
  tweens()
      .LocalPath(t, {{100, 0, 0}}, 1.0, engine::PathType::Linear)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .SetLookAt(0.05F);
  Frames(1, 0.5);
  EXPECT_NEAR(t.forward().x, 1.0F, 1e-4F);
  // At 1.5 s the target is at 50 again, now on the way back. The position matches the first check,
  // so only the facing tells the two passes apart.
  Frames(1, 1.0);
  EXPECT_NEAR(t.localPosition().x, 50.0F, 1e-3F);
  EXPECT_NEAR(t.forward().x, -1.0F, 1e-4F);
}

TEST_F(TweenTest, OversizedOrBrokenPathsAreRefused) {
  engine::Transform& t = MakeTransform();
  // Both paths are refused by an exception before a tween is registered, which is why the active
  // count stays at zero.
  EXPECT_THROW(tweens().LocalPath(t, std::vector<Vector3>(1000000), 1.0), std::invalid_argument);
  EXPECT_THROW(tweens().LocalPath(t, {{std::nanf(""), 0, 0}}, 1.0), std::invalid_argument);
  EXPECT_EQ(tweens().activeCount(), 0U);
  // An empty path holds the start for its duration, then completes.
  bool completed = false;
  t.set_localPosition({7, 7, 7});
  tweens().LocalPath(t, {}, 0.5).OnComplete([&] { completed = true; });
  Frames(3, 0.25);
  EXPECT_TRUE(completed);
  EXPECT_EQ(t.localPosition(), (Vector3{7, 7, 7}));
}

TEST_F(TweenTest, SequencePlacesTweensAndCallbacksOnOneTimeline) {
  engine::Transform& t = MakeTransform();
  std::vector<std::string> calls;
  engine::Sequence& seq = tweens().NewSequence();
  // Append places a tween at the end of the timeline, and Join starts one together with the tween
  // appended last. The moves run from 0 to 1 s and 1.5 to 2.5 s, the scale from 0 to 0.5 s, and
  // the appended callback sits at 1.5 s. InsertCallback takes an absolute time and adds no length.
  seq.Append(tweens().LocalMove(t, {100, 0, 0}, 1.0).SetEase(Ease::Linear))
      .Join(tweens().Scale(t, {3, 3, 3}, 0.5).SetEase(Ease::Linear))
      .AppendInterval(0.5)
      .AppendCallback([&] {
        calls.emplace_back("interval over at x=" +
                           std::to_string(static_cast<int>(t.localPosition().x)));
      })
      .Append(tweens().LocalMove(t, {100, 200, 0}, 1.0).SetEase(Ease::Linear))
      .InsertCallback(0.25, [&] { calls.emplace_back("quarter"); })
      .OnComplete([&] { calls.emplace_back("done"); });
  EXPECT_DOUBLE_EQ(seq.Duration(), 2.5);
  Frames(1, 0.5);
  EXPECT_FLOAT_EQ(t.localPosition().x, 50.0F);
  EXPECT_EQ(t.localScale(), (Vector3{3, 3, 3}));
  Frames(1, 0.75);  // 1.25 s: the first move done, inside the interval
  EXPECT_EQ(t.localPosition(), (Vector3{100, 0, 0}));
  // This frame runs from 1.25 to 2 s and so crosses the end of the interval: the callback fires
  // and the last move is already at (2 - 1.5) * 200 = 100.
  Frames(1, 0.75);  // 2 s: halfway through the last move
  EXPECT_NEAR(t.localPosition().y, 100.0F, 1e-3F);
  Frames(2, 0.5);
  EXPECT_EQ(t.localPosition(), (Vector3{100, 200, 0}));
  // Callbacks fire in the order of their times, so "quarter" comes first although it was added
  // last.
  EXPECT_THAT(calls, ElementsAre("quarter", "interval over at x=100", "done"));
  EXPECT_EQ(tweens().activeCount(), 0U);
}

TEST_F(TweenTest, RestartingSequenceRewindsItsTweens) {
  engine::Transform& t = MakeTransform();
  engine::Sequence& seq = tweens().NewSequence();
  seq.Append(tweens().LocalMove(t, {100, 0, 0}, 1.0).SetEase(Ease::Linear))
      .Append(tweens().LocalMove(t, {100, 100, 0}, 1.0).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Restart);
  // A sequence needs a length for each part, so an endless tween is refused. It stays an ordinary
  // tween on the same transform and has to be killed, or it would write to the position as well.
  engine::Tween& endless = tweens().LocalMove(t, {}, 1.0).SetLoops(-1);
  EXPECT_THROW(seq.Append(endless), std::invalid_argument);
  endless.Kill();
  Frames(5, 0.5);  // 2.5 s: halfway through the second pass's first tween
  // The first pass left y at 100. It must be back at 0 here, which shows that the later tween was
  // rewound too and not just the one now playing.
  EXPECT_NEAR(t.localPosition().x, 50.0F, 1e-3F);
  EXPECT_NEAR(t.localPosition().y, 0.0F, 1e-3F);
  Frames(3, 0.5);
  EXPECT_EQ(t.localPosition(), (Vector3{100, 100, 0}));
}

TEST_F(TweenTest, FailingCallbackEndsOnlyItsTween) {
  engine::Transform& t = MakeTransform();
  engine::Transform& u = MakeTransform("U");
  tweens().LocalMove(t, {100, 0, 0}, 1.0).OnUpdate([] { throw std::runtime_error("boom"); });
  tweens().LocalMove(u, {100, 0, 0}, 1.0).SetEase(Ease::Linear);
  // Two frames but one logged exception: the failing tween is dropped at its first throw, while
  // the other one still gets both frames and reaches 50.
  Frames(2, 0.25);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "boom"), 1);
  EXPECT_FLOAT_EQ(u.localPosition().x, 50.0F);
  EXPECT_EQ(tweens().activeCount(), 1U);
}

}  // namespace
