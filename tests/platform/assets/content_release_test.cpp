#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "content_fixture.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/engine/game_object.hpp"

namespace {

using assets::OperationStatus;
using namespace assets_test;

class ContentReleaseTest : public ContentTest {};

TEST_F(ContentReleaseTest, ALoadReleasedInFlightHoldsNothingOnceItEnds) {
  auto& content = Start();
  auto load = content.LoadAssetAsync(kRootTemplate);
  load.Release();
  Await(load);
  EXPECT_EQ(load.Result(), nullptr);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

TEST_F(ContentReleaseTest, AReleasedLoadLeavesTheAssetToTheLoadStillHoldingIt) {
  auto& content = Start();
  auto released = content.LoadAssetAsync(kRootTemplate);
  auto kept = content.LoadAssetAsync(kRootTemplate);
  released.Release();
  Await(released);
  Await(kept);
  ASSERT_EQ(kept.Status(), OperationStatus::Succeeded) << kept.OperationException();
  EXPECT_NE(kept.Result(), nullptr);
  EXPECT_EQ(content.LiveAssetCount(), 1U);
  kept.Release();
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
}

TEST_F(ContentReleaseTest, AnInstantiationReleasedInFlightMakesNoInstance) {
  auto& content = Start();
  auto made = content.InstantiateAsync(kRootTemplate, nullptr);
  made.Release();
  Await(made);
  EXPECT_EQ(made.Result().Get(), nullptr);
  EXPECT_EQ(engine_.Find("UIRoot"), nullptr);
  EXPECT_EQ(content.LiveInstanceCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

TEST_F(ContentReleaseTest, ASceneReleasedAtAnyPointOfItsLoadEndsHoldingNothing) {
  auto& content = Start();
  for (int frames = 0; frames < 6; ++frames) {
    SCOPED_TRACE(frames);
    auto scene = content.LoadSceneAsync(kHotfixScene);
    Frames(frames);
    scene.Release();
    Await(scene);
    EXPECT_EQ(scene.Result(), "");
    EXPECT_EQ(content.LiveAssetCount(), 0U);
    EXPECT_EQ(content.LoadedBundleCount(), 0U);
    EXPECT_EQ(content.LiveHandleCount(), 0U);
  }
}

}  // namespace
