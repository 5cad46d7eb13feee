#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

}  // namespace
