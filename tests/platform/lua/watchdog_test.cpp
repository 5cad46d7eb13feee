#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "lua_fixture.hpp"
#include "platform/lua/class_binding.hpp"
#include "support/thread_sanitizer.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

lua::RuntimeOptions TimeoutOf(double seconds) {
  lua::RuntimeOptions options;
  options.callTimeoutSeconds = seconds;
  return options;
}

class WatchdogTest : public lua_testing::LuaFixture {
 protected:
  WatchdogTest() : LuaFixture(TimeoutOf(0.2)) {}

  // A call that returns normally gives an error with an empty message, so the caller's text check
  // fails and says so.
  lua::Error ErrorOfCall(const lua::Function& function) {
    try {
      function.Call();
    } catch (const lua::Error& error) {
      return error;
    }
    return lua::Error("");
  }
};

// Ways a script might keep running: each is stopped with the time limit's error. All but one
// stay in plain Lua, where no signal reaches them under ThreadSanitizer.
struct Stuck {
  const char* code;
  bool inPlainLua;
};
const Stuck kStuckScripts[] = {
    {"while true do end", true},
    {"while true do pcall(function() while true do end end) end", true},
    {"local function spin() return spin() end spin()", true},
    {"coroutine.wrap(function() while true do end end)()", true},
    {"while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
     true},
    {"local co = coroutine.wrap(function() while true do coroutine.yield() end end) "
     "while true do co() end",
     false},
    {"while true do xpcall(function() while true do end end, function() while true do end end) "
     "end",
     true},
};

void PrintTo(const Stuck& stuck, std::ostream* out) { *out << stuck.code; }

class StuckScript : public WatchdogTest, public ::testing::WithParamInterface<Stuck> {};

TEST_P(StuckScript, IsStoppedWithAnErrorNamingTheLimit) {
  if (GetParam().inPlainLua) {
    SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  }
  EXPECT_THAT(ErrorOf(GetParam().code),
              HasSubstr("script call timed out: it ran longer than the limit of 0.2 s"));
  EXPECT_EQ(Run("return 1 + 1").at(0).AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Snippets, StuckScript, ::testing::ValuesIn(kStuckScripts));

TEST_F(WatchdogTest, AStuckFunctionCallEndsWithATracebackAndTheNextCallRuns) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  Run("calls = 0 function Spin() calls = calls + 1 while true do end end");
  const lua::Function spin = runtime_.GetGlobal("Spin").AsFunction();
  const lua::Error first = ErrorOfCall(spin);
  EXPECT_THAT(first.message(), HasSubstr("test:1: script call timed out"));
  EXPECT_THAT(first.traceback(), HasSubstr("in function 'Spin'"));
  const lua::Error second = ErrorOfCall(spin);
  EXPECT_THAT(second.message(), HasSubstr("timed out"));
  EXPECT_EQ(runtime_.GetGlobal("calls").AsInteger(), 2);
}

TEST_F(WatchdogTest, ManyShortCallsTogetherLongerThanTheLimitAreNotStopped) {
  // Each call keeps busy for about 10 ms. Over 500 ms the calls together pass the 0.2 s limit,
  // which must count for each call alone.
  const lua::Function work =
      Run("return function() local t = os.clock() while os.clock() - t < 0.01 do end end")
          .at(0)
          .AsFunction();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
    ASSERT_NO_THROW(work.Call());
  }
}

class NoTimeoutTest : public lua_testing::LuaFixture {
 protected:
  NoTimeoutTest() : LuaFixture(TimeoutOf(0)) {}
};

TEST_F(NoTimeoutTest, ZeroTurnsTheLimitOffButAnInterruptStillStopsTheCall) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  EXPECT_TRUE(
      Run("local t = os.clock() while os.clock() - t < 0.3 do end return true").at(0).AsBoolean());
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    lua::Runtime::InterruptRunningCalls();
  });
  const std::string error = ErrorOf("while true do pcall(function() while true do end end) end");
  stopper.join();
  EXPECT_THAT(error, HasSubstr("script call interrupted: the host is stopping"));
  // Only the call under way is stopped; the next one runs to its end.
  EXPECT_EQ(Run("local n = 0 for i = 1, 1000 do n = n + i end return n").at(0).AsInteger(), 500500);
  EXPECT_THAT(ErrorOf("error('plain')"), Not(HasSubstr("interrupted")));
}

TEST_F(NoTimeoutTest, AnInterruptWithNoCallUnderWayStopsNothingLater) {
  lua::Runtime::InterruptRunningCalls();
  // Gives a late effect of the interrupt time to appear before the next call, which then runs 0.1
  // s as a target for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(
      Run("local t = os.clock() while os.clock() - t < 0.1 do end return true").at(0).AsBoolean());
}

// The stop signal reaches every thread that holds a runtime, while runtimes of other threads
// come and go: a thread's handler must never read a runtime that another thread is freeing
// (the sanitizer builds see such a read). The stuck call allocates, so its signal arrives
// under ThreadSanitizer too, which delivers signals only at calls into the C library.
TEST(WatchdogThreads, RuntimesMadeAndDisposedOnOtherThreadsWhileCallsAreStopped) {
  constexpr int kRuntimesPerThread = 150;
  std::atomic<int> makersLeft{3};
  std::atomic<int> stoppedCalls{0};
  std::vector<std::thread> makers;
  for (int i = 0; i < 3; ++i) {
    makers.emplace_back([&makersLeft] {
      for (int n = 0; n < kRuntimesPerThread; ++n) {
        lua::Runtime runtime(TimeoutOf(0.01));
        try {
          runtime.DoString("local t = {} for i = 1, 100 do t[i] = i end", "maker");
        } catch (const lua::Error&) {
          // an interrupt that landed on this short call
        }
      }
      --makersLeft;
    });
  }
  std::thread stuck([&makersLeft, &stoppedCalls] {
    lua::Runtime runtime(TimeoutOf(0.01));
    while (makersLeft.load() > 0) {
      try {
        runtime.DoString("local t while true do t = {} end", "stuck");
      } catch (const lua::Error&) {
        ++stoppedCalls;
      }
    }
  });
  std::thread interrupter([&makersLeft] {
    while (makersLeft.load() > 0) lua::Runtime::InterruptRunningCalls();
  });
  // The interrupter signals threads by id, so every thread stays joinable until it has stopped.
  interrupter.join();
  stuck.join();
  for (auto& maker : makers) maker.join();
  EXPECT_GT(stoppedCalls.load(), 0);
}

}  // namespace

namespace {

lua::Runtime* gInner = nullptr;

struct Nest {};

void BindNest(lua::Registry& registry) {
  lua::ClassBinding<Nest>(registry, "Nest").StaticMethod("Run", [](const std::string& code) {
    gInner->DoString(code, "inner");
  });
}

constexpr std::array<lua::Runtime::Binder, 1> kNestBinders{&BindNest};

// A host function that runs a chunk in another runtime is still inside the first one's call:
// the first one's limit holds for the whole of it, not each runtime's limit afresh.
TEST(WatchdogAcrossRuntimes, ACallIntoAnotherRuntimeEndsWithTheOuterCallsLimit) {
  SKIP_STUCK_LUA_UNDER_THREAD_SANITIZER();
  lua::Runtime inner(TimeoutOf(30));
  gInner = &inner;
  lua::Runtime outer(TimeoutOf(0.2), kNestBinders);
  const auto start = std::chrono::steady_clock::now();
  try {
    outer.DoString("Nest.Run('while true do end')", "outer");
    ADD_FAILURE() << "the nested loop returned";
  } catch (const lua::Error& error) {
    EXPECT_THAT(error.message(), HasSubstr("script call timed out"));
    EXPECT_THAT(error.message(), HasSubstr("the limit of 0.2"));
  }
  // Far below the inner runtime's own limit, far above the outer one's on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(outer.DoString("return 1 + 1", "outer").at(0).AsInteger(), 2);
  EXPECT_EQ(inner.DoString("return 2 + 2", "inner").at(0).AsInteger(), 4);
  gInner = nullptr;
}

}  // namespace
