/*
 * Checks that handles released early, late or in an unusual order leave nothing behind in the
 * content system. The tests start a load, an instantiation or a scene, release it at a chosen
 * point, and then read the counts of live assets, instances, handles and loaded bundles. A
 * released handle can still be awaited, which lets a test see how the operation ends after its
 * caller gave it up.
 */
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
  // No frame has run yet, so the load is still pending when it is given up.
  load.Release();
  Await(load);
  EXPECT_EQ(load.Result(), nullptr);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

// Both loads share one asset, so the count is 1, not 2. The released load must end without taking
// away the hold of the other.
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
  // UIRoot is the name in the template, so finding no such object shows that none was made and
  // left in the engine.
  EXPECT_EQ(engine_.Find("UIRoot"), nullptr);
  EXPECT_EQ(content.LiveInstanceCount(), 0U);
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

TEST_F(ContentReleaseTest, ReleasingAnAssetGivesBackTheCallersLoadNotAnInstancesTemplate) {
  auto& content = Start();
  auto load = content.LoadAssetAsync(kRootTemplate);
  Await(load);
  auto made = content.InstantiateAsync(kRootTemplate, nullptr);
  Await(made);
  ASSERT_NE(made.Result().Get(), nullptr) << made.OperationException();
  // Taken now because a released handle no longer gives its result, while Release needs the
  // pointer twice below.
  const engine::Object* asset = load.Result().get();

  EXPECT_TRUE(content.Release(asset));
  EXPECT_FALSE(load.IsValid());
  EXPECT_TRUE(made.IsValid());
  EXPECT_NE(made.Result().Get(), nullptr);
  EXPECT_EQ(content.LiveAssetCount(), 1U) << "the instance still holds its template";
  EXPECT_FALSE(content.Release(asset)) << "what is left belongs to the instance";
  EXPECT_TRUE(made.IsValid());

  // Releasing the instance also gives up its hold on the template, which was the last one, so the
  // bundle goes too.
  EXPECT_TRUE(content.Release(made.Result().Get()));
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

TEST_F(ContentReleaseTest, InstancesReleasedBeforeTheirAssetsStillLeaveNothing) {
  auto& content = Start();
  auto made = content.InstantiateAsync(kRootTemplate, nullptr);
  auto load = content.LoadAssetAsync(kRootTemplate);
  Await(made);
  Await(load);
  const engine::Object* asset = load.Result().get();
  EXPECT_TRUE(content.Release(made.Result().Get()));
  EXPECT_TRUE(load.IsValid());
  EXPECT_TRUE(content.Release(asset));
  EXPECT_FALSE(load.IsValid());
  EXPECT_EQ(content.LiveAssetCount(), 0U);
  EXPECT_EQ(content.LoadedBundleCount(), 0U);
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

TEST_F(ContentReleaseTest, ASceneReleasedAtAnyPointOfItsLoadEndsHoldingNothing) {
  auto& content = Start();
  // Releases after 0 to 5 frames, to hit different steps of the load. All rounds share one system,
  // so anything left by one round would show in the next.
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

TEST_F(ContentReleaseTest, ReleaseDropsTheResultForEveryCopyOfTheHandle) {
  auto& content = Start();
  auto load = content.LoadAssetAsync(kLevels);
  Await(load);
  const auto copy = load;
  // A weak pointer does not keep the asset alive, so it expires only if the state shared by both
  // handles has dropped its result.
  const std::weak_ptr<engine::Object> asset = load.Result();
  ASSERT_FALSE(asset.expired());
  load.Release();
  EXPECT_TRUE(asset.expired()) << "a copy of the released handle kept its asset alive";
  EXPECT_FALSE(copy.state()->result.has_value());
}

TEST_F(ContentReleaseTest, AnOperationReleasedBeforeItSucceedsKeepsNoResult) {
  auto& content = Start();
  auto size = content.GetDownloadSizeAsync({kLevels});
  const auto copy = size;
  size.Release();
  // The copy shares the state of the released handle, so waiting on it follows the same operation.
  Await(copy);
  EXPECT_FALSE(copy.state()->result.has_value());
  EXPECT_EQ(content.LiveHandleCount(), 0U);
}

}  // namespace
