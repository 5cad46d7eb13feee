/*
 * Checks how long a load operation lives in relation to its handles and completion callbacks. Weak
 * pointers to the operation state show whether it was freed once the last handle went, without
 * keeping it alive themselves.
 */
#include "platform/assets/load_handle.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "content_fixture.hpp"

namespace {

using assets::OperationStatus;
using namespace assets_test;

class LoadHandleTest : public ContentTest {};

TEST_F(LoadHandleTest, AWaitingCompletionDoesNotKeepAnOperationThatNeverCompletes) {
  std::weak_ptr<assets::detail::OperationState> weak;
  int calls = 0;
  {
    const assets::LoadHandle never([] {});
    // The callback receives a handle to its own operation; if the state stored such a handle while
    // waiting, the two would form a cycle and never be freed.
    never.Completed([&calls](const assets::LoadHandle&) { ++calls; });
    weak = never.state();
  }
  EXPECT_TRUE(weak.expired()) << "the completion callback kept its own operation alive";
  EXPECT_EQ(calls, 0);
}

TEST_F(LoadHandleTest, AnOperationCutOffByItsContentSystemIsFreedWithItsLastHandle) {
  auto& content = Start();
  std::weak_ptr<assets::detail::OperationState> weak;
  {
    auto load = content.LoadAssetAsync(kLevels);
    load.Completed([](const assets::LoadHandle&) { ADD_FAILURE() << "it never completes"; });
    weak = load.state();
    // Stopped while the load is pending and its handle still exists, so the callback must not run.
    Stop();
  }
  EXPECT_TRUE(weak.expired());
}

TEST_F(LoadHandleTest, TheCompletionRunsWithTheHandleEvenWhenNoCopyIsKept) {
  auto& content = Start();
  int calls = 0;
  // The returned handle is a temporary that dies with this statement, so the pending operation
  // must stay alive without it.
  content.LoadAssetAsync(kLevels).Completed([&calls](const assets::LoadHandle& done) {
    ++calls;
    EXPECT_EQ(done.Status(), OperationStatus::Succeeded);
    EXPECT_TRUE(done.IsValid());
    assets::LoadHandle(done).Release();
  });
  Frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
}

}  // namespace
