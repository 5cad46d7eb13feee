/*
 * Checks when coroutines started on a behaviour resume and what ends them. The tests start
 * routines on a Recorder, step the engine with Frames, and compare the frame numbers, counters and
 * journal entries the routines leave behind. The routine lambdas take their data as parameters and
 * capture nothing, because a coroutine frame can outlive the lambda object that made it and keeps
 * its own parameters but not that object's captures. Whatever the reference parameters name must
 * therefore live as long as the routine can still resume.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.hpp"

namespace {

using engine::Routine;
using engine_testing::EngineTest;
using engine_testing::Recorder;

// Counts frames of routines that were destroyed, to see that a stopped routine's locals go.
struct Guard {
  // Holds a reference to the caller's counter and cannot be copied, so one routine frame adds
  // exactly one to the count.
  explicit Guard(int& destroyed) : destroyed_(destroyed) {}
  ~Guard() { ++destroyed_; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  int& destroyed_;
};

class RoutineTest : public EngineTest {
 public:
  // Frame numbers at which a routine got past each of its steps.
  std::vector<int> frames;
  Recorder& owner = MakeRecorder("Owner");

  void Mark() { frames.push_back(engine::Time::frameCount()); }
};

TEST_F(RoutineTest, NextFrameResumesOncePerFrameBetweenUpdateAndLateUpdate) {
  owner.onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    self.StartCoroutine([](RoutineTest& t) -> Routine {
      t.Mark();
      co_await engine::NextFrame{};
      engine_testing::Journal().push_back("routine");
      t.Mark();
      co_await engine::NextFrame{};
      t.Mark();
    }(*this));
  };
  Frames(4);
  // The routine starts in frame 1's Update and runs at once up to its first await, so it marks 1.
  // Each NextFrame then moves it on by one frame, to 2 and 3, and the fourth frame finds it
  // finished.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
  const auto journal = Take();
  const auto at = std::find(journal.begin(), journal.end(), "routine");
  ASSERT_NE(at, journal.end());
  EXPECT_EQ(*(at - 1), "Owner.Update");
  EXPECT_EQ(*(at + 1), "Owner.LateUpdate");
}

TEST_F(RoutineTest, SecondsFollowTheVirtualClock) {
  owner.StartCoroutine([](RoutineTest& t) -> Routine {
    co_await engine::Seconds{1.0};
    t.Mark();
    co_await engine::Seconds{0};  // still waits for the next frame
    t.Mark();
  }(*this));
  Frames(6, 0.25);
  // At 0.25 seconds a frame, one second has passed in frame 4. The wait of zero seconds then costs
  // one more frame, giving 5.
  EXPECT_EQ(frames, (std::vector<int>{4, 5}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateAndRendering) {
  engine.SetRenderHook([] { engine_testing::Journal().push_back("render"); });
  owner.onLateUpdate = [&](Recorder& self) {
    self.onLateUpdate = nullptr;
    self.StartCoroutine([](RoutineTest& t) -> Routine {
      co_await engine::EndOfFrame{};
      engine_testing::Journal().push_back("end");
      t.Mark();
      co_await engine::EndOfFrame{};  // asked during the end pass: the next frame's
      t.Mark();
    }(*this));
  };
  // Drops the entries made while the owner was set up, so that the journal read below begins with
  // Owner.Start.
  Take();
  Frames(2);
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
  const auto journal = Take();
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 6),
            (std::vector<std::string>{"Owner.Start", "Owner.Update", "Owner.LateUpdate",
                                      "Owner.OnGUI", "render", "end"}));
}

TEST_F(RoutineTest, UntilOperationAndAnotherRoutineAreAwaited) {
  bool flag = false;
  engine::AsyncOperation operation;
  auto child = [](RoutineTest& t) -> Routine {
    co_await engine::NextFrame{};
    t.Mark();
  };
  owner.StartCoroutine(
      [](RoutineTest& t, bool& f, engine::AsyncOperation op, auto makeChild) -> Routine {
        co_await engine::Until{[&f] { return f; }};
        t.Mark();
        co_await op;
        t.Mark();
        co_await makeChild(t);
        t.Mark();
      }(*this, flag, operation, child));

  Frames(2);
  flag = true;
  Frames(1);  // frame 3
  operation.SetProgress(0.5F);
  Frames(1);
  // Progress alone does not complete the operation: frame 4 passes with the routine still waiting,
  // which is why 4 is missing from the list below.
  EXPECT_FLOAT_EQ(operation.progress(), 0.5F);
  operation.Complete();
  Frames(3);  // 5: after the operation; 6: child; then the parent goes on at once
  EXPECT_EQ(frames, (std::vector<int>{3, 5, 6, 6}));

  engine::RoutineHandle waited =
      owner.StartCoroutine([]() -> Routine { co_await engine::Seconds{0.5}; }());
  std::vector<int> awaitedAt;
  owner.StartCoroutine([](engine::RoutineHandle h, std::vector<int>& at) -> Routine {
    co_await h;
    at.push_back(engine::Time::frameCount());
  }(waited, awaitedAt));
  Frames(3);
  // Seven frames have run before this routine starts. The half second ends two frames later, in
  // frame 9, and the awaiting routine goes on in that same frame.
  EXPECT_EQ(awaitedAt, (std::vector<int>{9}));
}

TEST_F(RoutineTest, FailureInAChildReachesTheAwaitingRoutine) {
  std::string caught;
  owner.StartCoroutine([](std::string& out) -> Routine {
    try {
      // The child throws only after it has been suspended and resumed, so the exception has to be
      // carried to the parent and rethrown from this co_await, inside the try block. Being caught
      // there, it is not logged.
      co_await []() -> Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("child failed");
      }();
    } catch (const std::exception& e) {
      out = e.what();
    }
  }(caught));
  Frames(2);
  EXPECT_EQ(caught, "child failed");
  EXPECT_EQ(log.Count(engine::LogType::Exception, "child failed"), 0);
}

TEST_F(RoutineTest, EscapingExceptionIsLoggedAndEndsOnlyThatRoutine) {
  int ticks = 0;
  auto failing = owner.StartCoroutine([]() -> Routine {
    co_await engine::NextFrame{};
    throw std::runtime_error("routine failed");
  }());
  owner.StartCoroutine([](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await engine::NextFrame{};
    }
  }(ticks));
  Frames(3);
  EXPECT_FALSE(failing.isRunning());
  EXPECT_EQ(log.Count(engine::LogType::Exception, "routine failed"), 1);
  // StartCoroutine runs the body up to its first await, which counts 1, and the three frames add
  // one each, so the other routine's failure cost this one no frame.
  EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineTest, RoutinesStopWithTheirBehaviour) {
  const std::vector<std::pair<const char*, std::function<void(Recorder&)>>> cases{
      {"stopped", [](Recorder& r) { r.StopAllCoroutines(); }},
      {"disabled", [](Recorder& r) { r.set_enabled(false); }},
      {"object inactive", [](Recorder& r) { r.gameObject().SetActive(false); }},
      {"destroyed", [this](Recorder& r) { engine.Destroy(&r); }},
      {"object destroyed", [this](Recorder& r) { engine.Destroy(&r.gameObject()); }},
  };
  for (const auto& [name, stop] : cases) {
    SCOPED_TRACE(name);
    Recorder& target = MakeRecorder(name);
    int resumed = 0;
    int destroyed = 0;
    auto handle = target.StartCoroutine([](int& n, int& d) -> Routine {
      Guard guard(d);
      for (;;) {
        co_await engine::NextFrame{};
        ++n;
      }
    }(resumed, destroyed));
    Frames(1);
    stop(target);
    // No frame is stepped between the stop and these checks, so each way of stopping has to end
    // the routine and destroy its frame at once, even where an object is only being passed to
    // Destroy.
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(destroyed, 1);
    Frames(2);
    EXPECT_EQ(resumed, 1);
  }
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  int destroyed = 0;
  int after = 0;
  owner.StartCoroutine([](Recorder& self, int& d, int& a) -> Routine {
    Guard guard(d);
    co_await engine::NextFrame{};
    self.gameObject().SetActive(false);
    // The routine is still executing when it deactivates its own object, and a coroutine frame may
    // be destroyed only while suspended. It therefore runs on to this await, where it ends without
    // being resumed.
    co_await engine::NextFrame{};
    ++a;
  }(owner, destroyed, after));
  Frames(3);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveBehaviourIsRefused) {
  owner.set_enabled(false);
  int ran = 0;
  auto handle = owner.StartCoroutine([](int& n) -> Routine {
    ++n;
    co_return;
  }(ran));
  EXPECT_FALSE(handle.isRunning());
  // A refused routine does not run even the part before its first await.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "StartCoroutine ignored"), 1);
}

TEST_F(RoutineTest, AwakeCanStartRoutinesThatStopIfItTurnsItselfOff) {
  const std::vector<std::pair<bool, int>> cases{{true, 2}, {false, 0}};  // stays on, resumes
  for (const auto& [staysOn, expected] : cases) {
    SCOPED_TRACE(staysOn);
    int resumed = 0;
    engine::GameObject& object = engine.CreateGameObject("Awaking");
    // The object is inactive while the component is added, so Awake waits until onAwake has been
    // set and SetActive(true) is called.
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>();
    recorder.onAwake = [&resumed, on = staysOn](Recorder& self) {
      self.StartCoroutine([](int& n) -> Routine {
        for (;;) {
          co_await engine::NextFrame{};
          ++n;
        }
      }(resumed));
      if (!on) self.set_enabled(false);
    };
    object.SetActive(true);
    Frames(2);
    EXPECT_EQ(resumed, expected);
    // The routine that stays on loops forever and refers to this iteration's local counter, so its
    // object has to go before the counter does.
    engine.DestroyImmediate(&object);
  }
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatOne) {
  int a = 0;
  int b = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      co_await engine::NextFrame{};
      ++n;
    }
  };
  auto first = owner.StartCoroutine(counter(a));
  auto second = owner.StartCoroutine(counter(b));
  Frames(1);
  owner.StopCoroutine(first);
  Frames(2);
  // Both routines resume in the first frame, but only the second resumes in the two after the
  // stop, hence 1 and 3.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(second.isRunning());
  EXPECT_EQ(engine.routines().runningCount(), 1U);
}

}  // namespace
