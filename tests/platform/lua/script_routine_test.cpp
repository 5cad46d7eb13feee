/*
 * Runs Lua coroutines as engine routines and checks when they resume, what they may wait for and
 * how they end. A script wraps a function with Routine.FromFunction, starts it on the global
 * `owner`, and the engine resumes it as frames of 0.25 s pass. Coroutines written in C++ come in
 * through Host.Wait and can be started or yielded in the same way. Tests observe the outcome
 * through script globals, the captured log, the count of running routines and a count of live C++
 * coroutine frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <array>
#include <memory>
#include <string>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/time.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/runtime.hpp"
#include "support/log_capture.hpp"
#include "support/thread_sanitizer.hpp"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adds nothing to its base; it gives routines a behaviour on a game object to belong to.
class Owner : public engine::Behaviour {};

// Host routines and the engine's clock, as a host class would offer them to scripts.
struct HostRoutines {
  // Each frame of Wait holds a share of it, from its making to its destruction.
  static inline std::shared_ptr<int> token = std::make_shared<int>();

  // Copies the token into the coroutine's argument, which raises its use count from the moment the
  // routine is made, even before it is started.
  static engine::Routine Wait(double seconds) { return Waiting(seconds, token); }
  static double Now() { return engine::Time::time(); }

 private:
  // The share is unnamed and unused, but a coroutine's parameters are copied into its frame, so
  // the copy is released just when that frame is destroyed.
  static engine::Routine Waiting(double seconds, std::shared_ptr<int> /*share*/) {
    co_await engine::Seconds{seconds};
    engine::Log::Info("host routine waited");
  }
};

// The static token itself accounts for one use, which is subtracted; the remainder is one per
// existing frame of Waiting.
long LiveHostFrames() { return HostRoutines::token.use_count() - 1; }

void RegisterHostRoutines(lua::Registry& registry) {
  lua::ClassBinding<HostRoutines>(registry, "Host")
      .StaticMethod("Wait", &HostRoutines::Wait)
      .StaticMethod("Now", &HostRoutines::Now);
}

constexpr std::array<lua::Runtime::Binder, 5> kBinders{
    &lua::RegisterObject, &lua::RegisterComponent, &lua::RegisterRoutine, &lua::RegisterBehaviour,
    &RegisterHostRoutines};

// The limits test expects messages that quote 0.3 s and 8 MiB, so both places have to change
// together.
lua::RuntimeOptions Limits() {
  lua::RuntimeOptions options;
  options.callTimeoutSeconds = 0.3;
  options.memoryLimit = 8 * lua::RuntimeOptions::kMiB;
  return options;
}

// A behaviour the scripts know as `owner`, and frames of a quarter second.
class ScriptRoutineTest : public ::testing::Test {
 protected:
  // No binder here registers Owner, so the object is handed to Lua as a pointer to its bound base,
  // engine::Behaviour.
  ScriptRoutineTest() : runtime_(Limits(), kBinders) {
    owner_ = &engine_.CreateGameObject("Owner").AddComponent<Owner>();
    runtime_.Globals().Set(
        "owner", lua::ObjectValue(runtime_.state(), static_cast<engine::Behaviour*>(owner_)));
  }
  // The body runs before the members are destroyed, so the Lua state is still there to inspect. A
  // different stack height would mean that some call left values behind or took too many away;
  // after Dispose there is no stack to check.
  ~ScriptRoutineTest() override {
    if (!runtime_.IsDisposed()) {
      EXPECT_EQ(lua_gettop(runtime_.state()), lua::Runtime::kReservedStack);
    }
  }

  void Run(const std::string& code) { runtime_.DoString(code, "test"); }
  std::string Text(const std::string& code) {
    return runtime_.DoString(code, "test").at(0).AsString();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.Step(0.25);
  }
  // Counts started routines. A host routine that is yielded rather than started is not counted
  // apart from the one waiting for it.
  std::size_t Running() { return engine_.routines().runningCount(); }

  // Members are destroyed in reverse order: the runtime goes first, while the engine may still
  // hold waiting routines, and the log capture goes last.
  testing_support::LogCapture log_;
  engine::Engine engine_;
  lua::Runtime runtime_;
  Owner* owner_ = nullptr;
};

TEST_F(ScriptRoutineTest, WaitsForAFrameForSecondsAndForAHostRoutineInOrder) {
  Run(R"(
    marks = {}
    local function mark(name) marks[#marks + 1] = name .. "@" .. Host.Now() end
    owner:StartCoroutine(Routine.FromFunction(function()
      mark("begin")
      coroutine.yield()
      mark("frame")
      coroutine.yield(1)
      mark("second")
      coroutine.yield(Host.Wait(0.5))
      mark("host")
    end))
  )");
  // StartCoroutine runs the body up to its first yield at once, so "begin" is marked before a
  // frame has passed.
  EXPECT_EQ(Text("return table.concat(marks, ' ')"), "begin@0.0");
  Frames(1);
  EXPECT_EQ(Text("return table.concat(marks, ' ')"), "begin@0.0 frame@0.25");
  Frames(3);  // up to 1.0 s: the second has not passed since 0.25
  EXPECT_EQ(Text("return tostring(#marks)"), "2");
  // The wait for 1 s began at 0.25 s and so ends at 1.25 s, the fifth frame.
  Frames(1);
  EXPECT_EQ(Text("return marks[3]"), "second@1.25");
  // The host routine was made in the same step that marked "second", so its frame exists now.
  EXPECT_EQ(LiveHostFrames(), 1);
  Frames(1);  // the host routine's half second runs from 1.25 s
  EXPECT_EQ(Text("return tostring(#marks)"), "3");
  EXPECT_FALSE(log_.Contains("host routine waited"));
  Frames(1);
  EXPECT_TRUE(log_.Contains("host routine waited"));
  // Host and script routine finish in the same frame: the wait ends at 1.25 + 0.5 s and the script
  // resumes without losing another 0.25 s.
  EXPECT_EQ(Text("return marks[4]"), "host@1.75");
  EXPECT_EQ(LiveHostFrames(), 0);
  EXPECT_EQ(Running(), 0U);
}

TEST_F(ScriptRoutineTest, AYieldedHandleWaitsUntilThatRoutineHasEnded) {
  Run(R"(
    done = {}
    local slow = owner:StartCoroutine(Host.Wait(1))
    waiter = owner:StartCoroutine(Routine.FromFunction(function()
      coroutine.yield(slow)
      done[#done + 1] = Host.Now()
    end))
  )");
  // At 0.75 s the one-second routine is still running, so its waiter is too.
  Frames(3);
  EXPECT_EQ(Text("return tostring(#done) .. ' ' .. tostring(waiter.isRunning)"), "0 true");
  Frames(1);  // the waiter comes after the routine it waits for in the same pass
  EXPECT_EQ(Text("return tostring(done[1]) .. ' ' .. tostring(waiter.isRunning)"), "1.0 false");
}

TEST_F(ScriptRoutineTest, ARoutineStartsOnceOnly) {
  // `once` is refused because it was started directly, `host` because yielding it already started
  // it. pcall turns both errors into text for one comparison.
  const std::string messages = Text(R"(
    local once = Routine.FromFunction(function() coroutine.yield(5) end)
    owner:StartCoroutine(once)
    local ok, again = pcall(owner.StartCoroutine, owner, once)
    local host = Host.Wait(1)
    owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield(host) end))
    local ok2, yielded = pcall(owner.StartCoroutine, owner, host)
    return tostring(ok) .. " " .. again .. "|" .. tostring(ok2) .. " " .. yielded
  )");
  EXPECT_THAT(messages, HasSubstr("false StartCoroutine: this routine was started already|"));
  EXPECT_THAT(messages, HasSubstr("|false StartCoroutine: this routine was started already"));
  // `once` and the routine that waits for `host`; the refused starts add nothing.
  EXPECT_EQ(Running(), 2U);
}

TEST_F(ScriptRoutineTest, AHostRoutineYieldedAfterItsStartEndsTheScriptRoutineWithAnError) {
  Run(R"(
    local host = Host.Wait(1)
    owner:StartCoroutine(host)
    owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield(host) end))
  )");
  // The error appears without a frame being stepped, since the yield happens inside
  // StartCoroutine.
  EXPECT_EQ(log_.Count(engine::LogType::Error,
                       "Lua routine error: a routine yielded a Routine that was started already"),
            1);
  // The host routine is not harmed by the failed wait and goes on by itself.
  EXPECT_EQ(Running(), 1U);
}

TEST_F(ScriptRoutineTest, StoppedByHandleOrAllAtOnce) {
  Run(R"(
    ticks = { a = 0, b = 0, c = 0 }
    local function counter(name)
      return Routine.FromFunction(function()
        while true do ticks[name] = ticks[name] + 1 coroutine.yield() end
      end)
    end
    a = owner:StartCoroutine(counter("a"))
    b = owner:StartCoroutine(counter("b"))
    c = owner:StartCoroutine(counter("c"))
  )");
  Frames(2);
  // Stopping nil must be accepted without an error.
  Run("owner:StopCoroutine(a) owner:StopCoroutine(nil)");
  Frames(2);
  // Starting gives one tick and two frames two more, so a stays at 3, while b gains another two
  // and reaches 5.
  EXPECT_EQ(Text("return ticks.a .. ' ' .. ticks.b .. ' ' .. tostring(a.isRunning)"), "3 5 false");
  Run("owner:StopAllCoroutines()");
  Frames(2);
  EXPECT_EQ(Text("return ticks.b .. ' ' .. ticks.c .. ' ' .. tostring(b.isRunning)"), "5 5 false");
  EXPECT_EQ(Running(), 0U);
}

TEST_F(ScriptRoutineTest, RoutinesEndWithTheirBehaviour) {
  Run(R"(
    ticks = 0
    owner:StartCoroutine(Routine.FromFunction(function()
      while true do ticks = ticks + 1 coroutine.yield() end
    end))
    owner:StartCoroutine(Host.Wait(10))
  )");
  Frames(1);
  EXPECT_EQ(LiveHostFrames(), 1);
  // Destroying the game object takes its behaviour along, and with it both routines, including the
  // one waiting for ten seconds.
  engine_.Destroy(&owner_->gameObject());
  Frames(2);
  // One tick at the start and one in the single frame before the destruction.
  EXPECT_EQ(Text("return tostring(ticks)"), "2");
  EXPECT_EQ(Running(), 0U);
  // The C++ frame has to be destroyed as well, not merely left without being resumed.
  EXPECT_EQ(LiveHostFrames(), 0);
}

TEST_F(ScriptRoutineTest, AnErrorIsLoggedWithItsTracebackAndEndsThatRoutineOnly) {
  Run(R"(
    ticks = 0
    local function fail() error("boom") end
    owner:StartCoroutine(Routine.FromFunction(function()
      coroutine.yield()
      fail()
    end))
    owner:StartCoroutine(Routine.FromFunction(function()
      while true do ticks = ticks + 1 coroutine.yield() end
    end))
  )");
  Frames(3);
  // One tick at the start and one per frame: the failing neighbour did not hold this routine back.
  EXPECT_EQ(Text("return tostring(ticks)"), "4");
  EXPECT_EQ(Running(), 1U);
  const auto entries = log_.entries();
  int errors = 0;
  for (const auto& entry : entries) {
    if (entry.type != engine::LogType::Error) continue;
    ++errors;
    EXPECT_EQ(entry.message, "Lua routine error: test:3: boom");
    EXPECT_THAT(entry.stackTrace, HasSubstr("stack traceback:"));
    // `fail` is a local captured by the routine's body, which is why Lua calls it an upvalue.
    EXPECT_THAT(entry.stackTrace, HasSubstr("in upvalue 'fail'"));
  }
  EXPECT_EQ(errors, 1);
}

TEST_F(ScriptRoutineTest, WhatCannotBeWaitedForIsAnError) {
  struct Case {
    const char* yielded;
    const char* message;
  };
  const Case cases[] = {
      {"'soon'", "not a string"},  {"{}", "not a table"},
      {"owner", "not a userdata"}, {"0/0", "a routine cannot wait NaN seconds"},
      {"print", "not a function"},
  };
  for (const auto& [yielded, message] : cases) {
    SCOPED_TRACE(yielded);
    // Without this a message from an earlier row could satisfy the expectation of a later one.
    log_.Clear();
    Run(std::string("owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield(") +
        yielded + ") end))");
    EXPECT_THAT(log_.messages(), Contains(HasSubstr(message)));
    // A wrong yield ends the routine during StartCoroutine, so nothing is left for a later frame.
    EXPECT_EQ(Running(), 0U);
  }
}

TEST_F(ScriptRoutineTest, TheRuntimesLimitsStopOneRoutineAndTheRuntimeGoesOn) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  // Both bodies yield first, so they hit their limits while the engine steps and not within the
  // call that starts them.
  Run(R"(
    owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield() while true do end end))
    owner:StartCoroutine(Routine.FromFunction(function()
      coroutine.yield()
      local hoard = {}
      while true do hoard[#hoard + 1] = string.rep("x", 4096) .. #hoard end
    end))
  )");
  // A single frame resumes both: the endless loop is cut by time, the growing table by memory, and
  // the step itself returns normally.
  Frames(1);
  EXPECT_THAT(log_.messages(),
              Contains(HasSubstr("script call timed out: it ran longer than the limit of 0.3 s")));
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("the Lua memory limit of 8 MiB is reached")));
  EXPECT_EQ(Running(), 0U);
  // Frees what the hoarding routine had gathered, so the next chunk shows that the runtime is
  // usable again.
  Run("collectgarbage()");
  EXPECT_EQ(Text("return tostring(1 + 1)"), "2");
}

TEST_F(ScriptRoutineTest, ADisposedRuntimeEndsItsWaitingRoutinesWithoutTouchingIt) {
  Run(R"(
    owner:StartCoroutine(Routine.FromFunction(function()
      while true do coroutine.yield(Host.Wait(0.25)) end
    end))
    owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield(0.5) error("never") end))
  )");
  Frames(1);
  // Both routines are waiting at this moment, one on a host routine and one on a plain delay.
  runtime_.Dispose();
  // Reaches 1.25 s, well past the 0.5 s after which the second routine would have raised "never"
  // had it been resumed.
  Frames(4);
  EXPECT_EQ(Running(), 0U);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "Lua routine error"), 0);
}

TEST_F(ScriptRoutineTest, ARoutineNeverStartedGoesWithItsValue) {
  Run(R"(
    unused = Host.Wait(1)
    alsoUnused = Routine.FromFunction(function() error("never") end)
  )");
  // A host routine has its frame from the moment it is made, though its body has not begun.
  EXPECT_EQ(LiveHostFrames(), 1);
  // The collection destroys the unreferenced Lua values, and the host routine's frame must go with
  // its value.
  Run("unused, alsoUnused = nil, nil collectgarbage()");
  EXPECT_EQ(LiveHostFrames(), 0);
  Frames(2);
  // An empty log shows that neither body ran.
  EXPECT_THAT(log_.messages(), ElementsAre());
}

// Scripts that would otherwise step without end inside one frame: each routine steps once a
// frame, and a chain of routines waiting on new ones is cut.
TEST_F(ScriptRoutineTest, WaitsForWhatHasAlreadyEndedTakeAFrameEach) {
  Run(R"(
    steps = { quick = 0, handle = 0 }
    owner:StartCoroutine(Routine.FromFunction(function()
      while true do
        steps.quick = steps.quick + 1
        coroutine.yield(Routine.FromFunction(function() end))
      end
    end))
    local ended = owner:StartCoroutine(Routine.FromFunction(function() end))
    owner:StartCoroutine(Routine.FromFunction(function()
      while true do steps.handle = steps.handle + 1 coroutine.yield(ended) end
    end))
  )");
  Frames(3);
  // One step at the start plus one in each of three frames, for a wait on a finished new routine
  // and on an ended handle alike.
  EXPECT_EQ(Text("return steps.quick .. ' ' .. steps.handle"), "4 4");
}

TEST_F(ScriptRoutineTest, AChainOfRoutinesWaitingOnNewOnesIsCut) {
  Run(R"(
    depth = 0
    local function deeper()
      return Routine.FromFunction(function()
        depth = depth + 1
        coroutine.yield(deeper())
      end)
    end
    owner:StartCoroutine(deeper())
  )");
  // The whole chain is built inside one StartCoroutine call, because each new routine runs at once
  // up to its own yield; the limit of 200 stops it there.
  EXPECT_EQ(Text("return tostring(depth)"), "200");
  EXPECT_EQ(log_.Count(engine::LogType::Error,
                       "Lua routine error: routines wait on one another more than 200 deep"),
            1);
  Frames(1);
  // Cutting the chain ends the waiting routines too, so none of the 200 lingers.
  EXPECT_EQ(Running(), 0U);
}

// Every way a script routine can end gives back the registry slots its body and coroutine held:
// rounds of them leave the registry as long as the first round did.
TEST_F(ScriptRoutineTest, EndedRoutinesGiveBackTheirRegistrySlots) {
  // A round makes ten routines for each ending: normal return, error, return after a host wait,
  // never started, and stopped while waiting.
  const auto round = [&] {
    Run(R"(
      for i = 1, 10 do
        owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield() end))
        owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield() error("x") end))
        owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield(Host.Wait(0)) end))
        local never = Routine.FromFunction(function() end)
        stopped = owner:StartCoroutine(Routine.FromFunction(function() coroutine.yield(9) end))
        owner:StopCoroutine(stopped)
      end
    )");
    Frames(3);
    // The global `stopped` would keep the last handle alive. Two collections are run because Lua
    // calls an object's finaliser in one cycle and frees its memory in a later one.
    Run("stopped = nil collectgarbage() collectgarbage()");
    // Slots released with luaL_unref are reused, so the registry's length grows just when some
    // were not given back.
    return lua_rawlen(runtime_.state(), LUA_REGISTRYINDEX);
  };
  // The first round may lengthen the registry to its peak use, so it serves as the baseline and
  // not as a check.
  const auto first = round();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(round(), first);
  EXPECT_EQ(Running(), 0U);
}

TEST_F(ScriptRoutineTest, FromFunctionNeedsAFunction) {
  // A missing argument and one of the wrong type produce different messages, which are joined by a
  // bar to be checked together.
  const std::string message = Text(R"(
    local ok, nothing = pcall(Routine.FromFunction)
    local ok2, wrong = pcall(Routine.FromFunction, 5)
    return nothing .. "|" .. wrong
  )");
  EXPECT_THAT(message, HasSubstr("Routine.FromFunction needs a function|"));
  EXPECT_THAT(message, HasSubstr("function expected, got number"));
}

}  // namespace
