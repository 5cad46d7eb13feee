#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.hpp"

namespace {

using engine::Log;
using ::testing::ElementsAre;

TEST(Log, ListenersSeeEveryEntryUntilRemoved) {
  std::vector<std::string> seen;
  const auto id =
      Log::AddListener([&seen](const engine::LogEntry& e) { seen.push_back(e.message); });
  Log::Info("one");
  Log::Error("two");
  Log::RemoveListener(id);
  Log::Info("three");
  EXPECT_THAT(seen, ElementsAre("one", "two"));
}

// A socket thread may be writing to a listener while its owner removes it on the main thread:
// the owner must be able to go as soon as RemoveListener returns.
TEST(Log, RemovingAListenerWaitsForItsCallOnAnotherThread) {
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  const auto id = Log::AddListener([&](const engine::LogEntry&) {
    entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    finished = true;
  });
  std::thread writer([] { Log::Info("from another thread"); });
  while (!entered) std::this_thread::yield();
  Log::RemoveListener(id);
  EXPECT_TRUE(finished);
  writer.join();
}

TEST(Log, AListenerMayRemoveItselfAndLogFromItsOwnCall) {
  int calls = 0;
  Log::ListenerId id = 0;
  id = Log::AddListener([&](const engine::LogEntry& e) {
    ++calls;
    if (e.message == "first") {
      Log::Info("nested");
      Log::RemoveListener(id);
    }
  });
  Log::Info("first");
  Log::Info("after");
  EXPECT_EQ(calls, 2);  // "first", then "nested" from inside it; nothing after the removal
}

// Two listeners that each log about the errors they hear, and two threads writing errors at
// once. Runs in a child process, which reports by its exit code whether the writers finished:
// writers stuck on each other cannot be joined, only left behind with the process.
[[noreturn]] void WriteErrorsOnTwoThreadsToTwoListenersThatLog() {
  const auto heard = [](const engine::LogEntry& entry) {
    if (entry.type == engine::LogType::Error) Log::Info("heard an error");
  };
  Log::AddListener(heard);
  Log::AddListener(heard);
  auto writers = std::async(std::launch::async, [] {
    const auto write = [] {
      for (int i = 0; i < 200000; ++i) Log::Error("failed");
    };
    std::thread first(write);
    std::thread second(write);
    first.join();
    second.join();
  });
  const bool finished = writers.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  std::_Exit(finished ? 0 : 1);
}

TEST(LogDeathTest, ListenersThatLogDoNotHoldUpWritersOnOtherThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WriteErrorsOnTwoThreadsToTwoListenersThatLog(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
